/*
 * Keeps one replaceable callback for the whole process; Vibrate runs it when set and otherwise
 * logs.
 */
#include "game/support/vibrator.h"

#include <utility>

#include "engine/core/log.h"

namespace game {

namespace {
Vibrator& Current() {
  static Vibrator vibrator;
  return vibrator;
}
}  // namespace

void SetVibrator(Vibrator vibrator) { Current() = std::move(vibrator); }

void Vibrate() {
  if (auto& v = Current()) {
    v();
    return;
  }
  engine::log::Info("vibrate: this device has no vibrator");
}

}  // namespace game
