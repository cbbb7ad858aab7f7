/*
 * Gives a component its object's transform and World, and pairs OnEnable with OnDisable as the
 * enabled flag changes.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

World& Component::world() const { return gameObject_->world(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !pendingDestroy_ && gameObject_ && gameObject_->activeInHierarchy() &&
         !gameObject_->pendingDestroy();
}

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // The flag is already stored, so an inactive object applies it when it is next activated.
  if (!gameObject_ || !gameObject_->activeInHierarchy() || pendingDestroy_) return;
  if (value && !enableCalled_) {
    // Set before the hook, so that SetEnabled(false) inside OnEnable is answered with OnDisable.
    enableCalled_ = true;
    OnEnable();
  } else if (!value && enableCalled_) {
    enableCalled_ = false;
    OnDisable();
  }
}

}  // namespace engine
