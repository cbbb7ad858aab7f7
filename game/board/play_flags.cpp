#include "game/board/play_flags.h"

#include "engine/core/component.h"

namespace {
// Held by handle: once the owner is destroyed the flags read as absent.
engine::Handle<engine::Component> currentOwner;
PlayFlags* currentFlags = nullptr;
}  // namespace

PlayFlags* PlayFlags::Current() { return currentOwner ? currentFlags : nullptr; }

bool PlayFlags::PlayingNotEnding() {
  PlayFlags* f = Current();
  return f && f->IsPlaying && !f->IsEnding;
}

bool PlayFlags::HandsFree() { return PlayingNotEnding() && !Current()->IsLockHande.locked(); }

void PlayFlags::SetCurrent(engine::Component* owner, PlayFlags* flags) {
  currentOwner = owner;
  currentFlags = flags;
}

void PlayFlags::ClearCurrent(const PlayFlags* flags) {
  if (currentFlags != flags) return;
  currentOwner.reset();
  currentFlags = nullptr;
}
