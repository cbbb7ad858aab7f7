// A laser beam from an emitter: recomputed every frame while the level is played, it runs up to
// `maxLength` straight, bounces off what it meets until it has `maxpoint` corner points, and
// freezes reaching 0.5 into the character, so that the edge collider that follows the beam
// overlaps the character and the trap springs.
#pragma once

#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/elements/trap.h"

namespace engine {
class EdgeCollider2D;
class GameObject;
class LineRenderer;
}  // namespace engine

class TrapLazer : public Trap {
 public:
  // More corner points than this are never drawn, whatever the level asks for: a beam caught
  // between two mirrors would otherwise cast rays without end.
  static constexpr int kMostPoints = 64;
  static constexpr float kIntoCharacter = 0.5f;  // how far the frozen beam reaches past the hit
  static constexpr float kOffSurface = 0.01f;    // a bounce starts this far off the surface

  // Set in the level asset.
  engine::Handle<engine::GameObject> startpoint, directionpoint;
  engine::Handle<engine::EdgeCollider2D> edgeCollider;  // the trigger; its points follow the beam
  // Lines drawn along the same points as the beam (its glow, under it).
  std::vector<engine::Handle<engine::LineRenderer>> glows;
  float maxLength = 20;
  int maxpoint = 2;

  // Runtime.
  engine::Handle<engine::LineRenderer> lineRenderer;  // on the trap's own object
  std::vector<engine::Vec2> targets;                  // this frame's corners, start first
  bool isShoot = true;                                // live; false once frozen on the character

  void Awake() override;
  void Update() override;
  void ActiveTrap() override;
  void Deactivate() override;

  // The beam as one straight line `maxLength` long towards `directionpoint`, with no ray casts;
  // the collider is left as it is.
  void Shoot();
  // The beam from `start` along `direction`, appended to `targets`, bouncing as far as allowed.
  void Shoot(engine::Vec2 start, engine::Vec2 direction);

 private:
  void Render(bool withCollider);

  std::vector<engine::Vec2> colliderPoints_;  // kept so that an unchanged beam costs no rebuild
};
