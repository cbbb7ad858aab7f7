/*
 * Appends analytics events to a file as JSON lines, stamping each with the world's scaled and
 * unscaled time. Start has to open the file before Record writes anything. One ready flag links
 * the two: Start sets it, a failed write clears it, and while it is down Record returns without
 * output.
 */
#include "game/services/local_analytics.h"

#include <system_error>

#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace game {

LocalAnalytics::LocalAnalytics(engine::World& world, std::filesystem::path dataDir)
    : AnalyticsService(world.trace()), world_(world), path_(std::move(dataDir) / kFileName) {}

bool LocalAnalytics::Start() {
  if (ready_) return true;
  std::error_code ec;
  // The error_code overload does not throw when the folder cannot be made; the open below then
  // fails, and that is what gets reported.
  std::filesystem::create_directories(path_.parent_path(), ec);
  out_.open(path_, std::ios::out | std::ios::app | std::ios::binary);
  if (!out_) {
    engine::log::Error("Analytics: cannot write " + path_.string());
    return false;
  }
  ready_ = true;
  return true;
}

void LocalAnalytics::Record(const std::string& name, const AnalyticsParams& params) {
  if (!ready_) return;
  std::string line = "{\"t\":";
  engine::json::AppendNumber(line, world_.time().time);
  line += ",\"rt\":";
  engine::json::AppendNumber(line, world_.time().unscaledTime);
  line += ",\"name\":";
  engine::json::AppendString(line, name);
  line += ",\"params\":";
  line += EncodeAnalyticsParams(params);
  line += "}\n";
  // Flushed at once: a crash loses no event that was already logged.
  out_ << line << std::flush;
  if (!out_) {
    engine::log::Error("Analytics: writing " + path_.string() + " failed; analytics stopped");
    ready_ = false;
  }
}

LocalAnalytics& InstallLocalAnalytics(engine::World& world, const std::filesystem::path& dataDir) {
  auto& analytics = world.AddService<LocalAnalytics>(world, dataDir);
  world.Alias<AnalyticsService>(analytics);
  return analytics;
}

}  // namespace game
