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

void Write(Level level, std::string_view text) {
  State& s = S();
  if (s.echo) std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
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
