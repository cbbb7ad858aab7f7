/*
 * Keeps the set of holders behind the lock; weak handles let a destroyed holder drop out without
 * unlocking.
 */
#include "game/board/hand_lock.h"

#include <algorithm>

#include "engine/core/object.h"

void HandLock::Lock(engine::Object* holder) {
  if (!holder) return;
  for (const auto& h : holders_)
    if (h.get() == holder) return;
  holders_.emplace_back(holder);
}

void HandLock::Unlock(engine::Object* holder) {
  // Also sweeps out handles whose object has died, so the list does not keep them.
  holders_.erase(std::remove_if(holders_.begin(), holders_.end(),
                                [holder](const engine::Handle<engine::Object>& h) { return !h || h.get() == holder; }),
                 holders_.end());
}

void HandLock::Clear() {
  board_ = false;
  holders_.clear();
}

bool HandLock::locked() const {
  if (board_) return true;
  for (const auto& h : holders_)
    if (h) return true;
  return false;
}
