// A balloon that carries a node from `pos0` to `pos1` at 1 unit a second, moved through the
// physics engine. A hand holding the node is pinned to it, so the balloon lifts the character.
// When the flight ends the hand on its node lets go (the level waits for the fall); with no hand
// on it the level is lost unless the character holds a finish node.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class Rigidbody2D;
}  // namespace engine

class Node;

class BalloonHandle : public engine::Component {
 public:
  static constexpr const char* kKind = "BalloonHandle";
  static constexpr float kSpeed = 1;  // units per second

  // Set in the level asset.
  engine::Handle<engine::GameObject> pos0, pos1;  // the flight's start and end
  engine::Handle<Node> node;                      // the node it carries

  // Run time.
  engine::Handle<engine::Rigidbody2D> rigidbody;  // its own body, fetched on creation
  int index = 0;                                  // path points reached
  bool isMove = false;
  engine::Vec2 taget{0, 0};
  std::vector<engine::Vec2> Tagets;  // pos0, then pos1

  void Start() override;
  void Update() override;
  void EndMove();

 private:
  engine::Vec2 Where() const;
  void Place(engine::Vec2 p);
};
