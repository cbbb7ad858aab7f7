// Vibrating the phone once. The game only asks; the app says how its platform vibrates. A device
// without a vibrator (a desktop, a headless run) writes a log line instead.
#pragma once

#include <functional>

namespace game {

using Vibrator = std::function<void()>;

// Set by the app where the device can vibrate, or by a test; empty: the request is only logged.
void SetVibrator(Vibrator vibrator);
void Vibrate();

}  // namespace game
