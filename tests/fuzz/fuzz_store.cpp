// The preferences store opened on any file: it opens (or runs in memory), reads and writes
// without crashing, and the bytes it found are never lost: still in place or set aside whole.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/log.h"
#include "engine/store/preferences.h"

namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::log::SetEcho(false);
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("lr_fuzz_store_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto file = dir / engine::Preferences::kFileName;
  std::ofstream(file, std::ios::binary) << bytes;
  {
    engine::Preferences prefs;
    prefs.Open(dir);
    const int level = prefs.GetInt("BiggestPlayLevelKey", 1);
    prefs.GetString("LS_HandType_Active", "0");
    prefs.GetFloat("volume", 1);
    prefs.SetInt("BiggestPlayLevelKey", level + (level < 1000 ? 1 : 0));
    prefs.SetString("LS_HandType_Active", "0-3");
    if (prefs.GetString("LS_HandType_Active", "") != "0-3") __builtin_trap();
    prefs.Save();
  }
  // A file that was set aside is kept byte for byte.
  const auto aside = dir / "preferences.db.corrupt-1";
  if (std::filesystem::exists(aside) && ReadAll(aside) != bytes) __builtin_trap();
  std::filesystem::remove_all(dir);
  return 0;
}
