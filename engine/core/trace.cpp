#include "engine/core/trace.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "engine/core/number_text.h"
#include "engine/core/time.h"

namespace engine {

namespace json {

namespace {
// Length of the well-formed UTF-8 sequence at s[i], or 0 when the byte there starts none
// (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF, or cut short).
size_t Utf8Length(std::string_view s, size_t i) {
  const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = at(i);
  size_t n;
  unsigned char lo = 0x80, hi = 0xbf;  // allowed range of the second byte
  if (c >= 0xc2 && c <= 0xdf) n = 2;
  else if (c >= 0xe0 && c <= 0xef) n = 3, lo = c == 0xe0 ? 0xa0 : 0x80, hi = c == 0xed ? 0x9f : 0xbf;
  else if (c >= 0xf0 && c <= 0xf4) n = 4, lo = c == 0xf0 ? 0x90 : 0x80, hi = c == 0xf4 ? 0x8f : 0xbf;
  else return 0;
  if (i + n > s.size()) return 0;
  if (at(i + 1) < lo || at(i + 1) > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if ((at(i + k) & 0xc0) != 0x80) return 0;
  return n;
}
}  // namespace

void AppendString(std::string& out, std::string_view s) {
  out += '"';
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      // A trace line is always valid JSON: a byte that is not UTF-8 becomes U+FFFD.
      size_t n = Utf8Length(s, i);
      if (n == 0) {
        out += "\\ufffd";
      } else {
        out.append(s.substr(i, n));
        i += n - 1;
      }
      continue;
    }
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
