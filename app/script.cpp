/*
 * Reads a script's JSON text into a list of actions ordered by time. ParseScript is the way in: it
 * calls Parse, which checks each field before reading it and gives up at the first bad action, and
 * then escapes the control characters in the error line. Script::endTime works on the finished
 * list and gives the headless runner its default run length.
 */
#include "app/script.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/options.h"
#include "engine/core/log.h"

namespace app {

using nlohmann::json;

// Takes the latest end over all actions, because the last to start need not be the last to finish:
// a drag at 1 lasting 3 seconds ends at 4, after a move at 2. A click counts as 0.05 seconds long,
// and an empty script ends at 0.
double Script::endTime() const {
  double end = 0;
  for (const auto& a : actions) {
    double e = a.at;
    if (a.kind == ScriptAction::Kind::Drag) e += a.duration;
    if (a.kind == ScriptAction::Kind::Click) e += 0.05;
    end = std::max(end, e);
  }
  return end;
}

namespace {

// Pointer coordinates, in world units or screen pixels: anything farther is a typo.
constexpr double kMaxCoordinate = 1e6;

// The type test comes first because get<double> throws on a value that is not a number.
bool IsCoordinate(const json& v) { return v.is_number() && std::fabs(v.get<double>()) <= kMaxCoordinate; }

// Seconds since the start, within the longest run.
bool IsSeconds(const json& v) { return v.is_number() && v.get<double>() >= 0 && v.get<double>() <= kMaxSeconds; }

// Accepts exactly two coordinates, as in [3, 4.5]. Both are checked before `out` is written, so a
// failure leaves it unchanged.
bool ReadVec(const json& v, engine::Vec2& out) {
  if (!v.is_array() || v.size() != 2 || !IsCoordinate(v[0]) || !IsCoordinate(v[1])) return false;
  out = {v[0].get<float>(), v[1].get<float>()};
  return true;
}

std::optional<Script> Parse(const std::string& text, const std::string& fileName, std::string& error);

}  // namespace

std::optional<Script> ParseScript(const std::string& text, const std::string& fileName, std::string& error) {
  auto script = Parse(text, fileName, error);
  if (!script) error = engine::log::OneLine(error);  // names and actions are quoted from the file
  return script;
}

namespace {

std::optional<Script> Parse(const std::string& text, const std::string& fileName, std::string& error) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    // Malformed text is turned into an ordinary error with its byte position, so the caller sees
    // nullopt and not an exception.
    error = fileName + ": malformed JSON at byte " + std::to_string(e.byte) + ": " + e.what();
    return std::nullopt;
  } catch (const json::out_of_range&) {  // a number beyond the double range stops the parse
    error = fileName + ": a number is out of range";
    return std::nullopt;
  }
  // The array is required, but it may be empty, which gives a script without actions. Other keys
  // at the top level are ignored.
  if (!doc.is_object() || !doc.contains("actions") || !doc["actions"].is_array()) {
    error = fileName + ": expected an object with an \"actions\" array";
    return std::nullopt;
  }
  Script script;
  int index = 0;
  for (const auto& a : doc["actions"]) {
    // Built before the index moves on, so messages count actions from 0 in file order.
    std::string where = fileName + ": action " + std::to_string(index);
    if (!a.is_object()) {
      error = where + ": expected an object";
      return std::nullopt;
    }
    ScriptAction act;
    // Records the place in the file; the sort at the end may move the action, but this number
    // stays with it.
    act.index = index++;
    // The contains test must come first here and below: operator[] on a const JSON object requires
    // the key to exist.
    if (!a.contains("at") || !IsSeconds(a["at"])) {
      error = where + ": \"at\" must be a number of seconds from 0 to " + std::to_string(static_cast<int>(kMaxSeconds));
      return std::nullopt;
    }
    act.at = a["at"].get<double>();
    if (!a.contains("do") || !a["do"].is_string()) {
      error = where + ": \"do\" must name the action";
      return std::nullopt;
    }
    std::string what = a["do"].get<std::string>();
    // Optional for every kind of action. When it is absent, screenSpace keeps the default
    // ScriptAction gives it.
    if (a.contains("space")) {
      if (!a["space"].is_string() || (a["space"] != "screen" && a["space"] != "world")) {
        error = where + ": \"space\" must be \"world\" or \"screen\"";
        return std::nullopt;
      }
      act.screenSpace = a["space"] == "screen";
    }
    if (what == "down" || what == "move" || what == "up") {
      act.kind = what == "down" ? ScriptAction::Kind::Down
                 : what == "move" ? ScriptAction::Kind::Move
                                  : ScriptAction::Kind::Up;
      // One test serves all three pointer actions, since "up" needs a position just as "down" and
      // "move" do.
      if (!a.contains("x") || !a.contains("y") || !IsCoordinate(a["x"]) || !IsCoordinate(a["y"])) {
        error = where + ": \"" + what + "\" needs numbers \"x\" and \"y\" (within +-1e6)";
        return std::nullopt;
      }
      act.pos = {a["x"].get<float>(), a["y"].get<float>()};
    } else if (what == "drag") {
      act.kind = ScriptAction::Kind::Drag;
      if (!a.contains("from") || !ReadVec(a["from"], act.from) || !a.contains("to") || !ReadVec(a["to"], act.to)) {
        error = where + ": \"drag\" needs \"from\" and \"to\" as [x, y]";
        return std::nullopt;
      }
      // A drag without a duration takes half a second. An explicit 0 is accepted too.
      act.duration = 0.5;
      if (a.contains("duration")) {
        if (!IsSeconds(a["duration"])) {
          error = where + ": \"duration\" must be a number of seconds from 0 to " +
                  std::to_string(static_cast<int>(kMaxSeconds));
          return std::nullopt;
        }
        act.duration = a["duration"].get<double>();
      }
    } else if (what == "click") {
      act.kind = ScriptAction::Kind::Click;
      // An empty target is refused here, while the message can still name the action's place in
      // the file.
      if (!a.contains("target") || !a["target"].is_string() || a["target"].get<std::string>().empty()) {
        error = where + ": \"click\" needs a \"target\" (a path of names)";
        return std::nullopt;
      }
      act.target = a["target"].get<std::string>();
    } else if (what == "back") {
      act.kind = ScriptAction::Kind::Back;
    } else if (what == "quit") {
      act.kind = ScriptAction::Kind::Quit;
    } else {
      error = where + ": unknown action \"" + what + "\"";
      return std::nullopt;
    }
    script.actions.push_back(act);
  }
  // Actions may be written in any order in the file. The sort is stable, so those with equal times
  // keep their file order: a "down" and an "up" both at 1.0 stay in that sequence.
  std::stable_sort(script.actions.begin(), script.actions.end(),
                   [](const ScriptAction& x, const ScriptAction& y) { return x.at < y.at; });
  return script;
}

}  // namespace

}  // namespace app
