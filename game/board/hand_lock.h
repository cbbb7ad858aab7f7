// Whether hand picking is locked, as the union of its reasons: the board (a drop or a win check
// under way), every open popup, every game button held down. Each holder releases only its own
// reason, so a HUD button tapped during the win check cannot unlock the board, and a holder that
// dies without releasing (a popup destroyed with its screen) stops counting.
#pragma once

#include <vector>

#include "engine/core/handle.h"

namespace engine {
class Object;
}

class HandLock {
 public:
  // The board's own reason: set on a drop or a win check, cleared when a level loads.
  void LockBoard() { board_ = true; }
  void UnlockBoard() { board_ = false; }
  bool boardLocked() const { return board_; }

  // A popup or a held button; locking twice with one holder is still one reason.
  void Lock(engine::Object* holder);
  void Unlock(engine::Object* holder);

  // Every reason at once (a fresh play screen).
  void Clear();

  bool locked() const;
  explicit operator bool() const { return locked(); }

 private:
  bool board_ = false;
  std::vector<engine::Handle<engine::Object>> holders_;
};
