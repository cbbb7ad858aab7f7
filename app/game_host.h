// Builds the World the game runs in: services, component types, the first scene (or a sandbox).
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/core/world.h"

namespace engine {
class Window;
}

namespace app {

class GameHost {
 public:
  explicit GameHost(const Options& options);
  ~GameHost();

  // Opens the store, trace and assets and builds the scene. Returns false with `error` set when
  // the run cannot start (a trace file that cannot be written, a missing sandbox).
  bool Start(bool headless, std::string& error);
  engine::World& world() { return *world_; }
  const Options& options() const { return options_; }
  // Ends the run: the state line, then every object goes.
  void Finish();

  // One frame of `realDelta` seconds, unless the run is suspended: then the world stands still.
  void Step(double realDelta);
  // Pauses play and sound (the window is away) or lets them go on.
  void SetSuspended(bool suspended);
  bool suspended() const { return suspended_; }
  // The game asked to end (the main menu's back).
  bool quitRequested() const;

  bool SaveScreenshot(const std::string& file, std::string& error);
  // The window in window mode (null headless).
  engine::Window* window() const { return window_; }
  // Start failed because no window could be opened (no display).
  bool windowFailed() const { return windowFailed_; }

  static std::filesystem::path DefaultDataDir();
  static std::vector<std::filesystem::path> DefaultAssetRoots();

 private:
  bool StartSandbox(std::string& error);

  Options options_;
  engine::Window* window_ = nullptr;
  bool sandbox_ = false;
  bool suspended_ = false;
  bool windowFailed_ = false;
  std::unique_ptr<engine::World> world_;
  std::ofstream trace_;
};

}  // namespace app
