/*
 * Bends a rope around obstacles and provides four smaller behaviours: position following, texture
 * scrolling, turning a body toward an angle, and collision filtering. Rope keeps its path in
 * ropePositions, fixed end first and moving end last. Its Update edits that list by line casts
 * from the moving end, and Refresh copies the list to the drawn line and the edge collider. The
 * components share no state with one another.
 */
#include "game/character/rope_parts.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/line_renderer.h"
#include "game/board/play_flags.h"

namespace {
constexpr float kWrapClearance = 0.2f;  // a wrap point sits this far outside the obstacle
constexpr float kScrollSpeed = -0.5f;   // texture repeats per second
}  // namespace

// --- Rope ---

void Rope::Start() {
  // The order matters: Update takes the last entry as the moving end, and does nothing with fewer
  // than two entries.
  if (engine::GameObject* s = startPos.get()) ropePositions.push_back(s->transform().position());
  if (engine::GameObject* p = player.get()) ropePositions.push_back(p->transform().position());
  Refresh();
}

void Rope::Refresh() {
  if (auto* line = rope.get()) line->SetPositions(ropePositions);
  if (auto* edge = edgeCollider.get()) {
    std::vector<engine::Vec2> points;
    points.reserve(ropePositions.size());
    for (const engine::Vec3& p : ropePositions) points.push_back(p.xy());
    edge->SetPoints(std::move(points));
  }
}

void Rope::Update() {
  engine::GameObject* end = player.get();
  if (!end || ropePositions.size() < 2) return;
  // The unwrap test looks only at wraps made before this frame: the first wrap's doubled point
  // lasts one frame, then the copy is the first to go.
  bool hadWraps = ropePositions.size() > 2;
  auto& physics = engine::Physics2D::Of(world());
  engine::Vec2 e = end->transform().position().xy();

  // The cast runs to the last bend, or to the fixed end while there is none. A hit means this
  // stretch is blocked, so the last entry becomes a bend and the end is added again.
  if (engine::RaycastHit2D hit = physics.Linecast(e, ropePositions[ropePositions.size() - 2].xy(), collMask)) {
    engine::Vec2 p = hit.collider->ClosestPoint(hit.point);
    engine::Vec2 c = hit.collider->gameObject()->transform().position().xy();
    engine::Vec2 out = p - c;
    // With c at (0, 0) and p at (3, 4), the length 5 grows to 5.2 and q is (3.12, 4.16).
    engine::Vec2 q = c + out.Normalized() * (out.Length() + kWrapClearance);
    ropePositions.back() = {q.x, q.y, 0};
    if (ropePositions.size() == 2) ropePositions.push_back({q.x, q.y, 0});
    ropePositions.push_back(end->transform().position());
    Refresh();
  }

  // If the end can see the entry before the last bend, that bend is no longer needed. After a
  // further wrap in this frame, that entry is the one the cast above found blocked, so the new
  // bend stays.
  if (hadWraps && ropePositions.size() > 2 &&
      !physics.Linecast(e, ropePositions[ropePositions.size() - 3].xy(), collMask)) {
    ropePositions.erase(ropePositions.end() - 2);
    Refresh();
  }

  // Must follow Refresh, which writes the stored end; that entry changes only on a wrap, while the
  // drawn end moves every frame.
  if (auto* line = rope.get(); line && line->positionCount() > 0)
    line->SetPosition(line->positionCount() - 1, end->transform().position());
}

// --- LineUpdate ---

void LineUpdate::FixedUpdate() {
  if (dot && target) dot->transform().SetPosition(target->transform().position());
}

// --- LinkLineMove ---

void LinkLineMove::Start() { _line = gameObject()->GetComponent<engine::LineRenderer>(); }

void LinkLineMove::Update() {
  if (!_line || !PlayFlags::PlayingNotEnding()) return;
  _line->textureOffset = kScrollSpeed * static_cast<float>(world().time().time);
}

// --- Balance ---

void Balance::Start() { rb = gameObject()->GetComponent<engine::Rigidbody2D>(); }

void Balance::Update() {
  engine::Rigidbody2D* body = rb.get();
  if (!body) return;
  float r = body->rotation();
  // The signed shortest turn, in (-180, 180].
  float d = std::fmod(targetRotation - r, 360.0f);
  // With r = 350 and a target of 10, fmod gives -340 and this makes it 20, so the body turns on
  // toward 370 instead of back through 340 degrees.
  if (d < 0) d += 360;
  if (d > 180) d -= 360;
  // The share of the gap closed this frame; the cap at 1 keeps a long frame from turning past the
  // target.
  float k = engine::mathf::Clamp01(force * world().time().deltaTime);
  body->MoveRotation(r + k * d);
}

// --- IgnoreCollision ---

void IgnoreCollision::Start() {
  auto& physics = engine::Physics2D::Of(world());
  std::vector<engine::Collider2D*> parts = gameObject()->GetComponentsInChildren<engine::Collider2D>();
  // Starting j at i + 1 visits each pair once: 4 colliders give 6 pairs.
  for (size_t i = 0; i < parts.size(); ++i)
    for (size_t j = i + 1; j < parts.size(); ++j) physics.IgnoreCollision(parts[i], parts[j]);
}

void IgnoreCollision::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag("Player")) return;
  engine::Collider2D* own = collision.otherCollider ? collision.otherCollider : gameObject()->GetComponent<engine::Collider2D>();
  if (own && collision.collider) engine::Physics2D::Of(world()).IgnoreCollision(own, collision.collider);
}
