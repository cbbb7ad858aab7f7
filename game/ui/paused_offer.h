// What the revive and gift popups share: they stop the game while they offer something for a
// rewarded video, and their decline button stays out of reach at first, so a tap meant for the
// board as the popup comes up cannot throw the offer away.
#pragma once

#include <functional>

#include "engine/core/handle.h"

class BaseButton;
class BasePopup;

namespace paused_offer {

constexpr float kDeclineHidden = 2;     // seconds before the decline button comes in
constexpr float kDeclineGrow = 0.5f;    // its scale-in; it takes taps once it is in
constexpr float kDeclineArmed = 0.5f;   // after the popup is up, declining works

// The offer's own button sits beside the panel (so scripts name it under the popup): it grows
// with the panel (0.5 s, out-exponential, game time) and takes taps once it is full size, so a
// pop can never leave it part grown.
void GrowWithPanel(BaseButton* button);
// Shrinks the decline button away and makes it ignore taps (before the show animation).
void HideDecline(BaseButton* decline);
// Once the popup is fully up: brings the decline button in, runs `armDecline` after
// kDeclineArmed, and sets the game's time scale to 0. All on real time; nothing runs once
// `popup` is gone.
void Begin(BasePopup* popup, engine::Handle<BaseButton> decline, std::function<void()> armDecline);

}  // namespace paused_offer
