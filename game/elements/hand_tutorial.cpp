#include "game/elements/hand_tutorial.h"

#include "engine/anim/skeleton_animation.h"
#include "engine/core/game_object.h"
#include "engine/render/line_renderer.h"
#include "engine/tween/tweens.h"
#include "game/support/runtime.h"

namespace {
// Every path gets the same look, whatever colour the level gave it: white dashes with a dark rim
// read on light and dark backgrounds alike.
constexpr const char* kDashPicture = "Tutorial/Pictures/hint_dash";
constexpr float kPathWidth = 0.26f;
constexpr int kHandSortingOrder = 30;  // above the character and the board

void StylePath(engine::LineRenderer& path) {
  path.material.color = engine::Color::White();
  path.material.texture = kDashPicture;
  path.material.textureTileLength = 0;  // one dash per width x picture aspect
  path.SetColor(engine::Color::White());
  path.SetWidth(kPathWidth);
}

std::string NextSequenceId() {
  static unsigned counter = 0;
  return "HandTutorial#" + std::to_string(++counter);
}
}  // namespace

std::vector<engine::Vec3> HandTutorial::GetLinePositons(const engine::LineRenderer* path) {
  if (!path) return {};
  if (path->useWorldSpace) return path->positions;
  std::vector<engine::Vec3> out;
  out.reserve(path->positions.size());
  const engine::Transform& t = path->transform();
  for (const engine::Vec3& p : path->positions) {
    const engine::Vec2 w = t.TransformPoint(p.xy());
    out.push_back({w.x, w.y, p.z});
  }
  return out;
}

engine::SkeletonAnimation* HandTutorial::Skeleton() {
  if (!skeleton) skeleton = gameObject()->GetComponent<engine::SkeletonAnimation>();
  if (!skeleton) {
    auto* sk = gameObject()->AddComponent<engine::SkeletonAnimation>();
    sk->skeletonData = kSkeleton;
    sk->sortingOrder = kHandSortingOrder;
    skeleton = sk;
  }
  return skeleton.get();
}

void HandTutorial::KillSequence() {
  if (sequenceId.empty()) return;
  auto& tweens = game::Tweens();
  tweens.Pause(sequenceId);
  tweens.Kill(sequenceId);
  sequence = {};
  sequenceId.clear();
}

void HandTutorial::Hint(engine::LineRenderer* path) {
  if (IsMove || !path) return;
  line = path;
  StylePath(*path);
  path->gameObject()->SetActive(true);
  KillSequence();
  engine::Handle<HandTutorial> self = this;
  game::Tweens().DelayedCall(self, kStartDelay, [self] {
    if (auto* h = self.get()) h->Travel();
  }, true);
}

void HandTutorial::Travel() {
  // The path may have been hidden in the 0.1 s before the hand shows.
  engine::LineRenderer* path = line.get();
  if (!path || !path->gameObject()->activeInHierarchy()) return;
  std::vector<engine::Vec3> points = GetLinePositons(path);
  if (points.empty()) return;
  gameObject()->SetActive(true);
  IsMove = true;
  transform().SetPosition(points.front());
  const float duration = static_cast<float>(points.size()) * kSecondsPerPoint;
  // The hand taps the first point, then points while gliding: "move" follows "click" instead of
  // cutting it off at once, so the tap is seen.
  if (auto* sk = Skeleton(); sk && sk->HasSkeleton()) {
    sk->AnimationState().SetAnimation(0, "click", false);
    sk->AnimationState().AddAnimation(0, "move", false, 0);
  }
  auto& tweens = game::Tweens();
  sequence = tweens.NewSequence();
  // The tween starts from the hand's place, the first point: the rest are the waypoints.
  std::vector<engine::Vec3> waypoints(points.begin() + 1, points.end());
  if (waypoints.empty()) waypoints.push_back(points.front());
  sequence.Append(tweens.Path(gameObject(), std::move(waypoints), duration).SetEase(engine::Ease::Linear));
  engine::Handle<HandTutorial> self = this;
  sequence.OnComplete([self] {
    auto* h = self.get();
    if (!h) return;
    h->IsMove = false;
    h->sequence = {};
    h->sequenceId.clear();
    h->gameObject()->SetActive(false);  // the path stays shown
  });
  sequenceId = NextSequenceId();
  sequence.SetId(sequenceId).SetUpdate(true).Play();
}

void HandTutorial::StopHint() {
  IsMove = false;
  if (auto* path = line.get()) path->gameObject()->SetActive(false);
  KillSequence();
  gameObject()->SetActive(false);
}

void HandTutorial::OnDestroy() { KillSequence(); }
