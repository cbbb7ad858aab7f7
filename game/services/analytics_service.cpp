/*
 * Writes an analytics event to the trace as one JSON object, then hands it to the implementation's
 * Record.
 */
#include "game/services/analytics_service.h"

#include "engine/core/trace.h"

namespace game {

std::string EncodeAnalyticsParams(const AnalyticsParams& params) {
  std::string out = "{";
  for (size_t i = 0; i < params.size(); ++i) {
    if (i) out += ',';
    engine::json::AppendString(out, params[i].name);
    out += ':';
    // The variant holds a string or a double, so anything else here is a double.
    if (const auto* s = std::get_if<std::string>(&params[i].value))
      engine::json::AppendString(out, *s);
    else
      engine::json::AppendNumber(out, std::get<double>(params[i].value));
  }
  out += '}';
  return out;
}

void AnalyticsService::LogEvent(const std::string& name, const AnalyticsParams& params) {
  // Skips the encoding when tracing is off; Record runs either way.
  if (trace_.enabled())
    engine::TraceLine(trace_, "analytics").Str("name", name).Raw("params", EncodeAnalyticsParams(params));
  Record(name, params);
}

}  // namespace game
