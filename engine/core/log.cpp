/*
 * Sends a message first to stderr, if echo is on, and then to the registered sinks in order of
 * their ids. The sinks, the echo switch and the keys already used by Once live in one state object
 * built on first use. The level helpers and Once all end in Write.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace engine::log {

namespace {
struct State {
  std::map<int, Sink> sinks;
  int nextId = 1;
  bool echo = true;
  std::set<std::string, std::less<>> seen;
  bool writing = false;  // a sink that logs does not recurse
};
State& S() {
  static State s;
  return s;
}
}  // namespace

const char* LevelName(Level level) {
  switch (level) {
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
  }
  return "info";
}

std::string OneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Without the cast, bytes of 0x80 and up could be negative where char is signed and would be
    // escaped; this way UTF-8 text passes unchanged, while 0x1b becomes \x1b.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != 0x7f) {
      out += ch;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

void Write(Level level, std::string_view text) {
  State& s = S();
  if (s.echo) {
    // The console gets one line per message; sinks (the trace) get the text itself.
    bool plain = true;
    for (char ch : text) plain = plain && static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f;
    const std::string line = plain ? std::string(text) : OneLine(text);
    std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.c_str());
  }
  // A message logged from inside a sink has been echoed by now but reaches no sink.
  if (s.writing) return;
  s.writing = true;
  auto sinks = s.sinks;  // a sink may remove itself
  for (auto& [id, sink] : sinks) sink(level, text);
  s.writing = false;
}

void Info(std::string_view text) { Write(Level::Info, text); }
void Warning(std::string_view text) { Write(Level::Warning, text); }
void Error(std::string_view text) { Write(Level::Error, text); }

void Once(Level level, std::string_view key, std::string_view text) {
  auto& seen = S().seen;
  if (seen.find(key) != seen.end()) return;
  // Recorded before writing, so a sink that calls Once with the same key returns at once.
  seen.emplace(key);
  Write(level, text);
}

int AddSink(Sink sink) {
  State& s = S();
  int id = s.nextId++;
  s.sinks[id] = std::move(sink);
  return id;
}

void RemoveSink(int id) { S().sinks.erase(id); }
void SetEcho(bool on) { S().echo = on; }
void ResetOnce() { S().seen.clear(); }

}  // namespace engine::log
