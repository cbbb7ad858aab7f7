// The analytics service as the game sees it: named events with optional parameters, and a
// readiness flag. Events reach it only through the services bridge, which holds them until the
// service is ready.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "engine/core/world.h"

namespace game {

using AnalyticsValue = std::variant<std::string, double>;
struct AnalyticsParam {
  std::string name;
  AnalyticsValue value;
};
// In the order the event lists them.
using AnalyticsParams = std::vector<AnalyticsParam>;

// The parameters as one JSON object, in order: {"ad_source":"x","value":0.5}; {} when none.
std::string EncodeAnalyticsParams(const AnalyticsParams& params);

// A World service; install an implementation with world.AddService<Impl>(...) and
// world.Alias<AnalyticsService>(impl).
class AnalyticsService : public engine::Service {
 public:
  explicit AnalyticsService(engine::Trace& trace) : trace_(trace) {}

  virtual bool IsReady() const = 0;
  // The services manager turns collection on once the services platform is available; a
  // service that needs no start-up ignores it.
  virtual void SetAnalyticsCollectionEnabled(bool /*enabled*/) {}
  // One event reaches the service: the `analytics` trace line, then the implementation's record.
  void LogEvent(const std::string& name, const AnalyticsParams& params = {});

 protected:
  virtual void Record(const std::string& name, const AnalyticsParams& params) = 0;

 private:
  engine::Trace& trace_;
};

}  // namespace game
