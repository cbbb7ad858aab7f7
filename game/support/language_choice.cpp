/*
 * Chooses the language from locale settings by finding the deciding one, cutting out its language
 * part and matching that code.
 */
#include "game/support/language_choice.h"

#include <string>

namespace game {

std::optional<Language> LanguageOfCode(std::string_view code) {
  if (code == "zh") return Language::Chinese;
  if (code == "en") return Language::English;
  return std::nullopt;
}

std::optional<Language> LanguageOfLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier], or a browser's language[-region].
  const auto end = locale.find_first_of("_-.@");
  // Without a separator `end` is npos and substr keeps the whole text; "ZH_tw" gives "ZH", lowered
  // to "zh".
  std::string_view language = locale.substr(0, end);
  std::string lower;
  for (char c : language) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return LanguageOfCode(lower);
}

std::optional<DecidingLocale> DecidingLocaleOf(const LocaleSettings& settings) {
  const DecidingLocale order[] = {{"LC_ALL", settings.lcAll}, {"LC_MESSAGES", settings.lcMessages}, {"LANG", settings.lang}};
  for (const DecidingLocale& setting : order)
    if (!setting.value.empty()) return setting;
  // The returned views point into the caller's text, which must outlive them.
  return std::nullopt;
}

Language LanguageOfSettings(const LocaleSettings& settings) {
  auto deciding = DecidingLocaleOf(settings);
  // Later settings are not tried: LC_ALL "fr_FR" with LANG "en_US" gives Chinese.
  return deciding ? LanguageOfLocale(deciding->value).value_or(Language::Chinese) : Language::Chinese;
}

}  // namespace game
