// The two ways to run the game: in a window on the real clock, or headless on the virtual clock.
#pragma once

#include "app/options.h"

namespace app {

// Exit status: 0 clean run; 2 bad arguments, a bad script or a run that cannot start; 1 no window
// could be opened (no display). A failure says why in one line on stderr.
int RunHeadless(const Options& options);
int RunWindow(const Options& options);

}  // namespace app
