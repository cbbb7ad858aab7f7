/*
 * Traces a beam by ray casts, mirrors it at surfaces and puts the same points on the trap's line,
 * the glows and the edge collider. Update restarts the corner list each frame and hands over to
 * Shoot, which ends in Render. Reaching the character clears isShoot, and contact or a stand-down
 * clears isActivated; either one stops the updates, so the points stay as last set.
 */
#include "game/elements/trap_lazer.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics2d.h"
#include "engine/render/line_renderer.h"
#include "game/board/play_flags.h"
#include "game/character/player_controller.h"
#include "game/elements/level_host.h"

namespace {

bool IsCharacter(const std::string& tag) { return tag == "Player" || tag == "Hand" || tag == "Arm"; }

engine::Vec2 PositionOf(const engine::Handle<engine::GameObject>& go) {
  return go ? go->transform().position().xy() : engine::Vec2{};
}

void PutPoints(engine::LineRenderer* line, const std::vector<engine::Vec2>& points) {
  if (!line) return;
  line->SetPositionCount(static_cast<int>(points.size()));
  for (size_t i = 0; i < points.size(); ++i) line->SetPosition(static_cast<int>(i), {points[i].x, points[i].y, 0});
}

PlayerController* Player() {
  LevelHost* host = LevelHost::Current();
  return host ? host->Player() : nullptr;
}

}  // namespace

void TrapLazer::Awake() {
  isActivated = true;
  trapType = TrapType::Lazer;
  isShoot = true;
  lineRenderer = gameObject()->GetComponent<engine::LineRenderer>();
  if (maxpoint > kMostPoints)
    engine::log::Warning("TrapLazer " + gameObject()->name() + ": maxpoint " + std::to_string(maxpoint) +
                         " is more than " + std::to_string(kMostPoints) + "; the beam stops there");
}

void TrapLazer::Update() {
  if (!PlayFlags::PlayingNotEnding() || !isActivated || !isShoot) return;
  if (!startpoint || !directionpoint) return;  // a laser without its markers shoots nothing
  engine::Vec2 start = PositionOf(startpoint);
  targets.clear();
  targets.push_back(start);
  Shoot(start, PositionOf(directionpoint) - start);
}

// Each stretch between bounces gets the full maxLength afresh; the length is not shared out over
// the whole beam.
void TrapLazer::Shoot(engine::Vec2 start, engine::Vec2 direction) {
  const engine::Physics2D& physics = engine::Physics2D::Of(world());
  const engine::Collider2D* own = edgeCollider.get();
  for (;;) {
    engine::Vec2 along = direction.Normalized();
    engine::RaycastHit2D hit =
        physics.Raycast(start, direction, maxLength, engine::Physics2D::kDefaultRaycastLayers, own);
    if (!hit) {
      targets.push_back(start + along * maxLength);
      break;
    }
    if (IsCharacter(hit.collider->gameObject()->tag())) {
      targets.push_back(start + along * (hit.distance + kIntoCharacter));
      Render(true);
      isShoot = false;
      return;
    }
    targets.push_back(hit.point);
    const int points = static_cast<int>(targets.size());
    // The start point counts too: with maxpoint 2 the first hit makes 2 points and bounces, the
    // second makes 3 and ends the beam.
    if (points > maxpoint || points >= kMostPoints) break;
    // Mirror reflection, which needs a normal of unit length: direction (3, -4) on a floor with
    // normal (0, 1) has dot -4 and becomes (3, 4).
    direction = direction - hit.normal * (2 * engine::Vec2::Dot(direction, hit.normal));
    // A cast starting on the surface itself could hit it again at once.
    start = hit.point + direction.Normalized() * kOffSurface;
  }
  Render(true);
}

// Leaves isShoot alone, so while the beam is live and the level is played the next Update replaces
// this line.
void TrapLazer::Shoot() {
  if (!startpoint || !directionpoint) return;
  engine::Vec2 start = PositionOf(startpoint);
  engine::Vec2 along = (PositionOf(directionpoint) - start).Normalized();
  targets.clear();
  targets.push_back(start);
  targets.push_back(start + along * maxLength);
  Render(false);
}

void TrapLazer::Render(bool withCollider) {
  PutPoints(lineRenderer.get(), targets);
  for (auto& glow : glows) PutPoints(glow.get(), targets);
  engine::EdgeCollider2D* edge = edgeCollider.get();
  if (!withCollider || !edge) return;
  // The beam is in world space; the collider's points are in its object's space, without its
  // offset.
  colliderPoints_.resize(targets.size());
  // The inverse transform gives a point relative to the object, so the offset comes off: local (3,
  // 2) with offset (1, 0) is stored as (2, 2).
  for (size_t i = 0; i < targets.size(); ++i)
    colliderPoints_[i] = edge->transform().InverseTransformPoint(targets[i]) - edge->offset();
  if (colliderPoints_ != edge->points()) edge->SetPoints(colliderPoints_);
}

void TrapLazer::ActiveTrap() {
  if (PlayerController* player = Player()) player->BodyInPact();
  isActivated = false;
}

void TrapLazer::Deactivate() {
  if (PlayerController* player = Player()) player->UnBodyInPact();
  isActivated = false;
}
