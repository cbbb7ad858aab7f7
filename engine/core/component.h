// Behaviour attached to a GameObject. The World calls its hooks in a fixed order each frame:
// fixed steps (FixedUpdate, physics, contacts) -> Update -> tweens -> LateUpdate -> destroys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/object.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider2D;
struct Collision2D;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;
  World& world() const;

  // A disabled component receives no per-frame hooks; OnEnable/OnDisable follow every change.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;

  // The registered type name (prefab "type"), empty for unregistered components.
  virtual const char* TypeName() const { return ""; }

  // Lifecycle hooks. Awake runs once, the first time the object is active in the hierarchy.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The frame hooks. These base versions note that the component's type has none, so the World
  // stops calling it (an override must not call them).
  virtual void Update() { unusedHooks_ |= kUpdateHook; }
  virtual void FixedUpdate() { unusedHooks_ |= kFixedUpdateHook; }
  virtual void LateUpdate() { unusedHooks_ |= kLateUpdateHook; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Contacts, dispatched after the physics step with the other collider.
  virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
  // Called on the copy right after Instantiate has copied every field and remapped references.
  virtual void OnCloned() {}

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyCalled_ = false; // OnDestroy ran
  static constexpr uint8_t kUpdateHook = 1, kFixedUpdateHook = 2, kLateUpdateHook = 4;
  uint8_t unusedHooks_ = 0;    // frame hooks the type does not override
  size_t worldIndex_ = 0;      // position in the World's component list
};

}  // namespace engine
