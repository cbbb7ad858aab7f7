// The headless trace: one JSON object a line, {"f":frame,"t":gameTime,"rt":realTime,"ev":KIND,...}.
// Modules write events through TraceLine; when no output is set, writing costs nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace engine {

struct Time;

class Trace {
 public:
  explicit Trace(const Time* time) : time_(time) {}
  void SetOutput(std::ostream* out) { out_ = out; }
  bool enabled() const { return out_ != nullptr || listener_ != nullptr; }
  // Tests can listen to every finished line.
  void SetListener(std::function<void(const std::string&)> l) { listener_ = std::move(l); }
  void Emit(const std::string& line);
  const Time* time() const { return time_; }

 private:
  const Time* time_;
  std::ostream* out_ = nullptr;
  std::function<void(const std::string&)> listener_;
};

// Builds one line; written when it goes out of scope.
class TraceLine {
 public:
  TraceLine(Trace& trace, std::string_view kind);
  ~TraceLine();
  TraceLine(const TraceLine&) = delete;
  TraceLine& operator=(const TraceLine&) = delete;

  TraceLine& Str(std::string_view key, std::string_view value);
  TraceLine& Num(std::string_view key, double value);
  TraceLine& Int(std::string_view key, int64_t value);
  TraceLine& Bool(std::string_view key, bool value);
  // Already-encoded JSON (an array or object built by the caller).
  TraceLine& Raw(std::string_view key, std::string_view json);

 private:
  void Key(std::string_view key);
  Trace& trace_;
  bool on_;
  std::string text_;
};

namespace json {
// Appends `s` as a JSON string literal.
void AppendString(std::string& out, std::string_view s);
// Shortest text that reads back as the same double; integers without a decimal point.
void AppendNumber(std::string& out, double v);
}  // namespace json

}  // namespace engine
