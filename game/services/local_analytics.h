// The shipped analytics provider: every event becomes one JSON line in <data dir>/analytics.jsonl,
//   {"t":12.5,"rt":13.0,"name":"LevelLoaded_07","params":{}}
// with the game and real seconds at which it was logged. It is ready once Start has opened the
// file (the services manager starts it when it enables collection); events sent before that wait
// in the services bridge.
#pragma once

#include <filesystem>
#include <fstream>

#include "game/services/analytics_service.h"

namespace game {

class LocalAnalytics final : public AnalyticsService {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  LocalAnalytics(engine::World& world, std::filesystem::path dataDir);

  // Opens the file for appending (making the folder if needed). On failure writes one error
  // line and stays not ready, so events keep waiting.
  bool Start();
  bool IsReady() const override { return ready_; }
  void SetAnalyticsCollectionEnabled(bool enabled) override {
    if (enabled) Start();
  }
  const std::filesystem::path& path() const { return path_; }

 protected:
  void Record(const std::string& name, const AnalyticsParams& params) override;

 private:
  engine::World& world_;
  std::filesystem::path path_;
  std::ofstream out_;
  bool ready_ = false;
};

// Adds a LocalAnalytics writing to `dataDir` to the world, registered as its AnalyticsService.
// Not started: the services manager starts it once the services platform is available.
LocalAnalytics& InstallLocalAnalytics(engine::World& world, const std::filesystem::path& dataDir);

}  // namespace game
