/*
 * Turns argv into an Options value in one pass from left to right. ParseOptions matches each
 * argument against the known names, takes its value from the argument after it and checks it on
 * the spot, with small helpers that accept a number only when the whole text is one. The first bad
 * argument ends the pass with nullopt and a line in `error`, so a half-filled Options never gets
 * out. A repeated option replaces its earlier value, except --screenshot, which adds to a list.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/core/log.h"
#include "game/support/language_choice.h"

namespace app {

namespace {

// A run or a moment in it: finite, not negative, at most a day of game time.
bool ParseSeconds(const std::string& s, double& out) {
  // strtod reads nothing from an empty text and leaves `end` on its terminator, which would pass
  // the check below as 0.
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // `end` must have reached the terminator, so "2.5s" is refused. strtod also understands "inf"
  // and "nan", which isfinite turns away.
  return end && *end == '\0' && std::isfinite(out) && out >= 0 && out <= kMaxSeconds;
}

// The argument as it may be quoted in an error line.
std::string Quoted(const std::string& s) { return "'" + engine::log::OneLine(s) + "'"; }

// from_chars takes no leading spaces or plus sign, and for an unsigned T no minus sign, so "--seed
// -1" fails. A number too large for T is reported in `ec`, and the pointer check refuses leftovers
// such as "12x".
template <class T>
bool ParseInt(const std::string& s, T& out) {
  auto res = std::from_chars(s.data(), s.data() + s.size(), out);
  return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

}  // namespace

const char* Usage() {
  return "usage: longreach [--headless] [--data-dir DIR] [--assets DIR] [--seed N] [--level N]\n"
         "                 [--script FILE] [--trace FILE] [--seconds S]\n"
         "                 [--screenshot FILE@SECONDS]... [--ads simulated|reward|decline|nofill] [--size WxH]\n"
         "                 [--remote-config FILE|URL] [--sandbox NAME] [--lang zh|en]\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next argument as it stands, even one that begins with dashes, and moves `i` past
    // it so the loop does not read it as an option.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = "option " + engine::log::OneLine(arg) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--help" || arg == "-h") {
      // Parsing goes on, so a bad argument after --help is still an error.
      o.help = true;
    } else if (arg == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (arg == "--assets") {
      if (!value(o.assetsDir)) return std::nullopt;
      std::error_code ec;
      // The error code form answers false for a path that cannot be examined, where the other form
      // would throw.
      if (!std::filesystem::is_directory(o.assetsDir, ec)) {
        error = "--assets takes an existing folder, not " + Quoted(o.assetsDir);
        return std::nullopt;
      }
    } else if (arg == "--seed") {
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, o.seed)) {
        error = "--seed takes a whole number, not " + Quoted(v);
        return std::nullopt;
      }
    } else if (arg == "--level") {
      if (!value(v)) return std::nullopt;
      int n = 0;
      if (!ParseInt(v, n) || n < 1 || n > 200) {
        error = "--level takes a level number from 1 to 200, not " + Quoted(v);
        return std::nullopt;
      }
      o.level = n;
    } else if (arg == "--script") {
      if (!value(o.scriptFile)) return std::nullopt;
    } else if (arg == "--trace") {
      if (!value(o.traceFile)) return std::nullopt;
    } else if (arg == "--seconds") {
      if (!value(v)) return std::nullopt;
      double s = 0;
      if (!ParseSeconds(v, s)) {
        error = "--seconds takes a number of seconds from 0 to " + std::to_string(static_cast<int>(kMaxSeconds)) +
                ", not " + Quoted(v);
        return std::nullopt;
      }
      o.seconds = s;
    } else if (arg == "--screenshot") {
      if (!value(v)) return std::nullopt;
      auto at = v.rfind('@');
      Screenshot shot;
      if (at == std::string::npos || at == 0 || !ParseSeconds(v.substr(at + 1), shot.seconds)) {
        error = "--screenshot takes FILE@SECONDS, not " + Quoted(v);
        return std::nullopt;
      }
      shot.file = v.substr(0, at);
      o.screenshots.push_back(shot);
    } else if (arg == "--ads") {
      if (!value(o.ads)) return std::nullopt;
      if (o.ads != "simulated" && o.ads != "reward" && o.ads != "decline" && o.ads != "nofill") {
        error = "--ads takes simulated, reward, decline or nofill, not " + Quoted(o.ads);
        return std::nullopt;
      }
    } else if (arg == "--remote-config") {
      if (!value(o.remoteConfig)) return std::nullopt;
      // An empty source means "not given" to GameHost, which would then turn to the environment
      // variable, so an explicit empty value is an error.
      if (o.remoteConfig.empty()) {
        error = "--remote-config takes a JSON file or an http(s) URL, not an empty text";
        return std::nullopt;
      }
    } else if (arg == "--size") {
      if (!value(v)) return std::nullopt;
      auto x = v.find('x');
      // "540x960" splits at index 3 into 540 and 960. A second 'x', as in "540x960x2", stays in
      // the height text and makes ParseInt fail. Both sides must lie from 16 to 8192.
      if (x == std::string::npos || !ParseInt(v.substr(0, x), o.width) || !ParseInt(v.substr(x + 1), o.height) ||
          o.width < 16 || o.height < 16 || o.width > 8192 || o.height > 8192) {
        error = "--size takes WIDTHxHEIGHT in pixels, not " + Quoted(v);
        return std::nullopt;
      }
      // Tells a requested size from the defaults already in width and height; a window fits itself
      // to the display only when this is false.
      o.sizeGiven = true;
    } else if (arg == "--lang") {
      if (!value(o.lang)) return std::nullopt;
      if (!game::LanguageOfCode(o.lang)) {
        error = "--lang takes zh or en, not " + Quoted(o.lang);
        return std::nullopt;
      }
    } else if (arg == "--sandbox") {
      if (!value(o.sandbox)) return std::nullopt;
      // GameHost appends the name to "Sandbox/", so separators and ".." are refused to keep it a
      // plain name in that folder.
      if (o.sandbox.empty() || o.sandbox.find('/') != std::string::npos || o.sandbox.find("..") != std::string::npos) {
        error = "--sandbox takes the name of a file in assets/Sandbox, not " + Quoted(o.sandbox);
        return std::nullopt;
      }
    } else {
      error = "unknown option " + Quoted(arg);
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace app
