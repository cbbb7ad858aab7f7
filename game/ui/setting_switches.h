// The three stored switches as the settings screens flip them: the new value is stored first,
// then the sound manager or the phone acts on it at once. The main menu's column and the settings
// popup share these.
#pragma once

#include <string>

namespace engine::ui {
class Image;
}

namespace setting_switches {

// Each returns the new value.
bool FlipMusic();    // music fades out (or back in) over 1 s; the tune keeps its place
bool FlipSound();    // effects are muted (or heard) from the next one on
bool FlipVibrate();  // switching it on vibrates once

// The icon of a switch: `enable` when on, `disable` when off. A missing image is skipped.
void ShowIcon(engine::ui::Image* image, bool on, const std::string& enable, const std::string& disable);

}  // namespace setting_switches
