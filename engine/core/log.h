// The game's log: one line per message, to stderr and to whatever sinks listen (the trace).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine::log {

enum class Level { Info, Warning, Error };

const char* LevelName(Level level);

void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(Level level, std::string_view text);
// Writes the line only the first time `key` is seen in this process.
void Once(Level level, std::string_view key, std::string_view text);

using Sink = std::function<void(Level, std::string_view)>;
// Adds a listener; returns an id for RemoveSink.
int AddSink(Sink sink);
void RemoveSink(int id);
// stderr echo on or off (tests turn it off to keep output readable).
void SetEcho(bool on);
void ResetOnce();

// `text` with its control characters written as escapes (\n, \t, \r, \xNN), so a message that
// quotes input (a file name, a level's object name) stays one line. Every line echoed to stderr
// goes through it; sinks get the text as it was written.
std::string OneLine(std::string_view text);

}  // namespace engine::log
