/*
 * Runs the sandbox components from the world's callbacks and registers them by name, along with
 * the fields a scene may set. Linked objects are reached through handles that are tested at each
 * use, so a link that is missing only drops its own effect.
 */
#include "app/sandbox_components.h"

#include <cmath>

#include "engine/core/reflect.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "engine/ui/button.h"

namespace app {

void SandboxMover::Start() { origin_ = transform().position().xy(); }

void SandboxMover::FixedUpdate() {
  // The position is worked out afresh from the fixed clock, not added up step by step, so no error
  // accumulates.
  float t = static_cast<float>(world().time().fixedTime);
  // A period of zero or less counts as 1 to avoid dividing by zero. With the defaults, t = 0.75
  // gives sin(pi / 2) = 1, one unit right of the origin.
  float s = std::sin(2 * engine::kPi * t / (period > 0 ? period : 1) + phase);
  engine::Vec2 p = origin_ + amplitude * s;
  if (auto* rb = gameObject()->GetComponent<engine::Rigidbody2D>()) {
    rb->MovePosition(p);
  } else {
    // Without a body the transform is set directly, keeping its depth.
    transform().SetPosition({p.x, p.y, transform().position().z});
  }
}

void SandboxString::LateUpdate() {
  auto* l = line.get();
  if (!l || !from || !to) return;
  l->SetPositions({from->transform().position(), to->transform().position()});
}

void SandboxGate::OnTriggerEnter2D(engine::Collider2D*) {
  ++count;
  flash_ = 1;
  if (auto* p = burst.get()) p->Emit(24);
}

void SandboxGate::Update() {
  // Fades by 2 per second, so a full flash is gone after half a second; another entry restarts it
  // at 1.
  flash_ = std::max(0.0f, flash_ - world().time().deltaTime * 2);
  if (auto* s = sprite.get()) s->color = engine::Color::Lerp({1, 1, 1, 1}, {1, 0.85f, 0.3f, 1}, flash_);
  if (auto* l = label.get()) l->text = text + ": " + std::to_string(count);
}

void SandboxBurstButton::Awake() {
  auto* button = gameObject()->GetComponent<engine::ui::Button>();
  if (!button) return;
  button->onClick.AddListener(this, [this] {
    ++taps;
    if (auto* p = burst.get()) p->Emit(60);
  });
}

// Has to run before a sandbox prefab is loaded, as GameHost does.
void RegisterSandboxComponents(engine::TypeRegistry& types) {
  types.Register<SandboxBurstButton>("SandboxBurstButton").Field("burst", &SandboxBurstButton::burst);
  types.Register<SandboxMover>("SandboxMover")
      .Field("amplitude", &SandboxMover::amplitude)
      .Field("period", &SandboxMover::period)
      .Field("phase", &SandboxMover::phase);
  types.Register<SandboxString>("SandboxString")
      .Field("from", &SandboxString::from)
      .Field("to", &SandboxString::to)
      .Field("line", &SandboxString::line);
  types.Register<SandboxGate>("SandboxGate")
      .Field("sprite", &SandboxGate::sprite)
      .Field("burst", &SandboxGate::burst)
      .Field("label", &SandboxGate::label)
      .Field("text", &SandboxGate::text);
}

}  // namespace app
