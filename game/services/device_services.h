// What the services ask of the device: its app data folder (where caches live) and whether it
// has a network connection. The app sets the folder; tests may stand in for the network check.
#pragma once

#include <filesystem>
#include <functional>

namespace game {

// Set by the app at start-up. Unset: the folder of the preferences file, or empty when the store
// runs in memory (nothing is cached then).
void SetAppDataFolder(std::filesystem::path folder);
std::filesystem::path AppDataFolder();

// The device's own answer unless a stand-in is set (empty: the device again).
void SetNetworkCheck(std::function<bool()> check);
bool HasNetworkConnection();

}  // namespace game
