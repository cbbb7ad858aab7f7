// The game-wide event bus: keys, and callbacks that can be found again to unregister them.
#pragma once

#include <any>
#include <functional>
#include <string>

#include "engine/core/object.h"

enum class Event_e : int {
  DiamonChange = 0,
  ExcuteSkillThrough = 1,
  ExcuteSkillInvisible = 2,
  AsyncSnakePositionOnMinimap = 3,
};

// A callback with an identity: the owner and a name. Two callbacks match when both agree, so
// UnRegister can find a registration again (a bare std::function cannot be compared). The owner
// is held by handle: once it is destroyed (or its destroy is requested) the callback is skipped,
// and the bus drops it. A null owner belongs to nothing and never goes away on its own.
class EventCallback {
 public:
  using Fn = std::function<void(const std::any&)>;
  EventCallback() = default;
  EventCallback(engine::Object* owner, std::string name, Fn fn)
      : owner_(owner), owned_(owner != nullptr), name_(std::move(name)), fn_(std::move(fn)) {}

  void operator()(const std::any& param) const {
    if (fn_) fn_(param);
  }
  bool Matches(const EventCallback& other) const {
    return owner_.token() == other.owner_.token() && name_ == other.name_;
  }
  bool OwnerGone() const { return owned_ && !owner_; }
  bool OwnerLeaving() const { return owned_ && (!owner_ || owner_->pendingDestroy()); }

 private:
  engine::Handle<engine::Object> owner_;
  bool owned_ = false;
  std::string name_;
  Fn fn_;
};
