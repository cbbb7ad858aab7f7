// The language a run shows its texts in: `--lang` when given; else the system's locale (the
// environment's LC_ALL, LC_MESSAGES and LANG; in the browser, the language the page reports from
// navigator.language); else Chinese.
#pragma once

#include <string>

#include "game/support/strings.h"

namespace app {

struct RunLanguage {
  game::Language language = game::Language::Chinese;
  std::string source;  // what decided it, for the log: "--lang en", "LANG=en_US.UTF-8", ...
};

RunLanguage ChooseRunLanguage(const std::string& langOption);

}  // namespace app
