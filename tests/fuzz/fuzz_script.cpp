// The runner's script parser: any text gives a script or one error line, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size), error;
  auto script = app::ParseScript(text, "fuzz.json", error);
  if (!script && (error.empty() || error.find('\n') != std::string::npos)) __builtin_trap();
  if (script) {
    double end = script->endTime();
    if (!(end >= 0 && end <= 2 * 86400.0)) __builtin_trap();  // a run of bounded length
  }
  return 0;
}
