/*
 * Flips the stored music, sound and vibration settings and picks the matching icons. Each flip
 * stores the opposite of the current value before passing it on, so without a manager the setting
 * still changes and only the immediate effect is skipped.
 */
#include "game/ui/setting_switches.h"

#include "engine/ui/image.h"
#include "game/state/game_manager.h"
#include "game/state/local_store.h"
#include "game/support/sound_manager.h"
#include "game/support/vibrator.h"

namespace setting_switches {

bool FlipMusic() {
  bool on = !LocalStore::MusicEnable();
  LocalStore::MusicEnable(on);
  if (auto* sm = SoundManager::Instance()) sm->OpenBGMusic(on);
  return on;
}

bool FlipSound() {
  bool on = !LocalStore::SoundEnable();
  LocalStore::SoundEnable(on);
  if (auto* sm = SoundManager::Instance()) sm->OpenSoundEffect(on);
  return on;
}

bool FlipVibrate() {
  bool on = !LocalStore::VibrateEnable();
  LocalStore::VibrateEnable(on);
  // Runs only for off to on, as a sample of what was enabled.
  if (on) game::Vibrate();
  if (auto* gm = GameManager::Instance()) gm->OpenVibrate(on);
  return on;
}

void ShowIcon(engine::ui::Image* image, bool on, const std::string& enable, const std::string& disable) {
  if (image) image->sprite = on ? enable : disable;
}

}  // namespace setting_switches
