// The headless runner's script: timed pointer actions, clicks on named objects, the back key, quit.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace app {

struct ScriptAction {
  enum class Kind { Down, Move, Up, Drag, Click, Back, Quit } kind = Kind::Quit;
  double at = 0;            // real seconds since start
  engine::Vec2 pos;         // down / move / up
  bool screenSpace = false; // coordinates in screen pixels instead of world units
  engine::Vec2 from, to;    // drag
  double duration = 0;      // drag
  std::string target;       // click: unique suffix of an object's path of names
  int index = 0;            // position in the file, for messages
};

struct Script {
  std::vector<ScriptAction> actions;  // sorted by `at`, file order kept for equal times
  double endTime() const;             // when the last action is over
};

// Parses script text; on error returns nullopt with one line in `error` naming the problem.
std::optional<Script> ParseScript(const std::string& text, const std::string& fileName, std::string& error);

}  // namespace app
