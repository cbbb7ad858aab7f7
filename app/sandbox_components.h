// Components the sandbox scenes use to exercise the engine: a kinematic body that sways, a line
// strung between two objects, and a gate that counts what passes through it.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class LineRenderer;
class ParticleSystem;
class SpriteRenderer;
class TextRenderer;
class TypeRegistry;
}  // namespace engine

namespace app {

// Moves its kinematic body along origin + amplitude * sin(2 pi t / period + phase).
class SandboxMover : public engine::Component {
 public:
  engine::Vec2 amplitude{1, 0};
  float period = 3;
  float phase = 0;
  void Start() override;
  void FixedUpdate() override;

 private:
  engine::Vec2 origin_;
};

// Draws its line from one object to another every frame.
class SandboxString : public engine::Component {
 public:
  engine::Handle<engine::GameObject> from, to;
  engine::Handle<engine::LineRenderer> line;
  void LateUpdate() override;
};

// A trigger that flashes, bursts particles and counts each body entering it.
class SandboxGate : public engine::Component {
 public:
  engine::Handle<engine::SpriteRenderer> sprite;
  engine::Handle<engine::ParticleSystem> burst;
  engine::Handle<engine::TextRenderer> label;
  std::string text = "passes";
  int count = 0;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void Update() override;

 private:
  float flash_ = 0;
};

// A UI button that bursts the gate's particles when tapped.
class SandboxBurstButton : public engine::Component {
 public:
  engine::Handle<engine::ParticleSystem> burst;
  engine::Handle<engine::TextRenderer> label;
  int taps = 0;
  void Awake() override;
};

void RegisterSandboxComponents(engine::TypeRegistry& types);

}  // namespace app
