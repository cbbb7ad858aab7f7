// The one live implementer of an interface that parts lower in the game ask for (the play flags,
// the views, the skin view), registered by the component that implements it. Held by handle:
// once that component is destroyed the interface reads as absent.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

template <class Interface>
class Registered {
 public:
  static Interface* Get() { return owner_ ? iface_ : nullptr; }
  static void Set(engine::Component* owner, Interface* iface) {
    owner_ = owner;
    iface_ = iface;
  }
  static void Clear(const Interface* iface) {
    if (iface_ != iface) return;
    owner_.reset();
    iface_ = nullptr;
  }

 private:
  static inline engine::Handle<engine::Component> owner_;
  static inline Interface* iface_ = nullptr;
};
