// Which string table a run uses: `--lang` when given, else the system's locale, else Chinese.
#pragma once

#include <optional>
#include <string_view>

#include "game/support/strings.h"

namespace game {

// "zh" or "en" exactly (the `--lang` values); nothing for any other text.
std::optional<Language> LanguageOfCode(std::string_view code);
// The language a locale names: "zh_CN.UTF-8", "zh-TW", "zh" → Chinese; "en_US.UTF-8", "en-GB",
// "en" → English (a browser's navigator.language as well as POSIX names); nothing otherwise
// ("C", "POSIX", "fr_FR.UTF-8", "").
std::optional<Language> LanguageOfLocale(std::string_view locale);

// The locale settings of the environment, each empty when unset.
struct LocaleSettings {
  std::string_view lcAll;
  std::string_view lcMessages;
  std::string_view lang;
};
// The setting that decides, as POSIX reads them for messages: LC_ALL, else LC_MESSAGES, else
// LANG (the first one set and not empty); nothing when none is.
struct DecidingLocale {
  const char* name;  // "LC_ALL", "LC_MESSAGES" or "LANG"
  std::string_view value;
};
std::optional<DecidingLocale> DecidingLocaleOf(const LocaleSettings& settings);
// The language of the deciding setting alone; a locale that is neither Chinese nor English, or
// none at all, gives Chinese.
Language LanguageOfSettings(const LocaleSettings& settings);

}  // namespace game
