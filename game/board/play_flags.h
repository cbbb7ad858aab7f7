// The play-state flags of the level in play. The level controller carries them; the character, the
// level elements and the screens consult them before acting, through this type alone, so none of
// them depends on the level controller.
#pragma once

#include "game/board/hand_lock.h"

class PlayFlags {
 public:
  bool IsPlaying = false;    // a level is loaded and has not ended
  bool IsEnding = false;     // the level is being decided; input stops
  HandLock IsLockHande;      // no hand may be picked or moved while any of its reasons holds
  bool isHint = false;       // the tutorial hand is showing moves

  // The flags of the level controller on screen, or null (a character outside play).
  static PlayFlags* Current();
  // Playing and not ending: a drag or a head turn may go on.
  static bool PlayingNotEnding();
  // Playing, not ending and hand picking not locked: a drag may start or continue.
  static bool HandsFree();

 protected:
  ~PlayFlags() = default;
};
