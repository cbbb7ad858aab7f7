/*
 * Looks up the registered flags and answers false without them, so HandsFree can dereference
 * Current() after PlayingNotEnding().
 */
#include "game/board/play_flags.h"

#include "game/support/registered.h"

PlayFlags* PlayFlags::Current() { return Registered<PlayFlags>::Get(); }

bool PlayFlags::PlayingNotEnding() {
  PlayFlags* f = Current();
  return f && f->IsPlaying && !f->IsEnding;
}

bool PlayFlags::HandsFree() { return PlayingNotEnding() && !Current()->IsLockHande.locked(); }
