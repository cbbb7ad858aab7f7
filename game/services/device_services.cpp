/*
 * Holds a process-wide folder and network check, both empty at first, and falls back to the
 * preferences store and the engine's own check while they are.
 */
#include "game/services/device_services.h"

#include <utility>

#include "engine/net/reachability.h"
#include "engine/store/preferences.h"
#include "game/support/runtime.h"

namespace game {

namespace {
std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}
std::function<bool()>& NetworkCheck() {
  static std::function<bool()> check;
  return check;
}
}  // namespace

void SetAppDataFolder(std::filesystem::path folder) { Folder() = std::move(folder); }

std::filesystem::path AppDataFolder() {
  if (!Folder().empty()) return Folder();
  // A store kept in "data/prefs.json" gives "data"; the path is worked out on each call, not
  // remembered.
  if (HasWorld() && Prefs().persistent()) return Prefs().file().parent_path();
  return {};
}

void SetNetworkCheck(std::function<bool()> check) { NetworkCheck() = std::move(check); }

bool HasNetworkConnection() {
  if (auto& check = NetworkCheck()) return check();
  return engine::net::HasNetworkConnection();
}

}  // namespace game
