#include <cstdio>

#include "app/runner.h"

namespace app {

int RunWindow(const Options&) {
  std::fprintf(stderr, "longreach: window mode needs the renderer, which this build does not have yet; use --headless\n");
  return 2;
}

}  // namespace app
