// The game-wide event bus: keys, and callbacks that can be found again to unregister them.
#pragma once

#include <any>
#include <functional>
#include <string>

enum class Event_e : int {
  DiamonChange = 0,
  ExcuteSkillThrough = 1,
  ExcuteSkillInvisible = 2,
  AsyncSnakePositionOnMinimap = 3,
};

// A callback with an identity: the owner and a name. Two callbacks match when both agree, so
// UnRegister can find a registration again (a bare std::function cannot be compared).
class EventCallback {
 public:
  using Fn = std::function<void(const std::any&)>;
  EventCallback() = default;
  EventCallback(const void* owner, std::string name, Fn fn) : owner_(owner), name_(std::move(name)), fn_(std::move(fn)) {}

  void operator()(const std::any& param) const {
    if (fn_) fn_(param);
  }
  bool Matches(const EventCallback& other) const { return owner_ == other.owner_ && name_ == other.name_; }

 private:
  const void* owner_ = nullptr;
  std::string name_;
  Fn fn_;
};
