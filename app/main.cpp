/*
 * Maps the command line to an exit status: 2 for bad arguments, 0 for help, otherwise whatever the
 * chosen runner returns.
 */
#include <cstdio>
#include <string>

#include "app/options.h"
#include "app/runner.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = app::ParseOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "longreach: %s (--help lists the options)\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(app::Usage(), stdout);
    return 0;
  }
  return options->headless ? app::RunHeadless(*options) : app::RunWindow(*options);
}
