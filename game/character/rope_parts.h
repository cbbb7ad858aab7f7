// Small line and physics helpers of level and character assets: a rope that wraps around
// obstacles, a point that follows another, a scrolling line texture, a self-righting body and a
// collision filter for one assembly.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class EdgeCollider2D;
class GameObject;
class LineRenderer;
class Rigidbody2D;
}  // namespace engine

class Rope : public engine::Component {
 public:
  engine::Handle<engine::GameObject> player;    // the moving end
  engine::Handle<engine::GameObject> startPos;  // the fixed end
  engine::Handle<engine::LineRenderer> rope;
  engine::Handle<engine::EdgeCollider2D> edgeCollider;
  int collMask = ~0;  // layers the rope wraps around
  std::vector<engine::Vec3> ropePositions;

  void Start() override;
  void Update() override;
  void Refresh();
};

class LineUpdate : public engine::Component {
 public:
  engine::Handle<engine::GameObject> dot;
  engine::Handle<engine::GameObject> target;
  void FixedUpdate() override;
};

class LinkLineMove : public engine::Component {
 public:
  engine::Handle<engine::LineRenderer> _line;
  void Start() override;
  void Update() override;
};

class Balance : public engine::Component {
 public:
  float targetRotation = 0;
  engine::Handle<engine::Rigidbody2D> rb;
  float force = 1;
  void Start() override;
  void Update() override;
};

class IgnoreCollision : public engine::Component {
 public:
  void Start() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};
