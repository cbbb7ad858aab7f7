// The skeleton loader: any text gives a skeleton or one error line, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/anim/skeleton_json.h"
#include "engine/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::log::SetEcho(false);
  std::string error;
  auto skeleton = engine::ParseSkeletonJson(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz",
                                            "fuzz.json", error);
  if (!skeleton && (error.empty() || error.find('\n') != std::string::npos)) __builtin_trap();
  return 0;
}
