#include "engine/core/trace.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "engine/core/number_text.h"
#include "engine/core/time.h"

namespace engine {

namespace json {
void AppendString(std::string& out, std::string_view s) {
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

void AppendNumber(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  // Rounded to 6 decimals: traces stay readable and identical across runs.
  double r = std::round(v * 1e6) / 1e6;
  if (r == 0) r = 0;  // no "-0"
  char buf[64];
#if defined(__EMSCRIPTEN__)
  // The browser build's C++ library has no floating-point to_chars: the same text through printf.
  out.append(buf, ShortestNumberText(r, buf));
#else
  auto res = std::to_chars(buf, buf + sizeof buf, r);
  out.append(buf, res.ptr);
#endif
}
}  // namespace json

void Trace::Emit(const std::string& line) {
  if (out_) {
    *out_ << line << '\n';
  }
  if (listener_) listener_(line);
}

TraceLine::TraceLine(Trace& trace, std::string_view kind) : trace_(trace), on_(trace.enabled()) {
  if (!on_) return;
  const Time* t = trace.time();
  text_ = "{\"f\":";
  text_ += std::to_string(t ? t->frameCount : 0);
  text_ += ",\"t\":";
  json::AppendNumber(text_, t ? t->time : 0);
  text_ += ",\"rt\":";
  json::AppendNumber(text_, t ? t->unscaledTime : 0);
  text_ += ",\"ev\":";
  json::AppendString(text_, kind);
}

TraceLine::~TraceLine() {
  if (!on_) return;
  text_ += '}';
  trace_.Emit(text_);
}

void TraceLine::Key(std::string_view key) {
  text_ += ',';
  json::AppendString(text_, key);
  text_ += ':';
}

TraceLine& TraceLine::Str(std::string_view key, std::string_view value) {
  if (on_) { Key(key); json::AppendString(text_, value); }
  return *this;
}
TraceLine& TraceLine::Num(std::string_view key, double value) {
  if (on_) { Key(key); json::AppendNumber(text_, value); }
  return *this;
}
TraceLine& TraceLine::Int(std::string_view key, int64_t value) {
  if (on_) { Key(key); text_ += std::to_string(value); }
  return *this;
}
TraceLine& TraceLine::Bool(std::string_view key, bool value) {
  if (on_) { Key(key); text_ += value ? "true" : "false"; }
  return *this;
}
TraceLine& TraceLine::Raw(std::string_view key, std::string_view jsonText) {
  if (on_) { Key(key); text_ += jsonText; }
  return *this;
}

}  // namespace engine
