// A list of handlers that a widget calls (a button's onClick, a toggle's onValueChanged).
//
//   int id = button->onClick.AddListener(this, [this] { OnShop(); });
//   button->onClick.RemoveListener(id);
//
// A handler added with an owner is skipped once the owner is destroyed. Handlers may add or remove
// handlers while the event runs: the list is copied before the first call.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace engine::ui {

template <class... Args>
class UiEvent {
 public:
  using Fn = std::function<void(Args...)>;

  int AddListener(Fn fn) { return Add(Handle<Object>(), false, std::move(fn)); }
  int AddListener(Object* owner, Fn fn) { return Add(Handle<Object>(owner), true, std::move(fn)); }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  void Invoke(Args... args) const {
    const std::vector<Listener> copy = listeners_;
    for (const Listener& l : copy) {
      if (l.owned && !l.owner) continue;
      if (!StillListening(l.id)) continue;  // removed by an earlier handler of this call
      l.fn(args...);
    }
  }

 private:
  struct Listener {
    int id;
    Handle<Object> owner;
    bool owned;
    Fn fn;
  };
  int Add(Handle<Object> owner, bool owned, Fn fn) {
    listeners_.push_back({nextId_, std::move(owner), owned, std::move(fn)});
    return nextId_++;
  }
  bool StillListening(int id) const {
    for (const Listener& l : listeners_)
      if (l.id == id) return true;
    return false;
  }

  std::vector<Listener> listeners_;
  int nextId_ = 1;
};

}  // namespace engine::ui
