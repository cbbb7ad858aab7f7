// The player-facing texts: one string table per language (assets/Strings/zh.json and en.json,
// flat objects of key → text). Every text a player reads comes from here by its key, so a screen
// is always in one language.
#pragma once

#include <string>
#include <string_view>

namespace game {

enum class Language { Chinese = 0, English = 1 };

// The text of `key` in the current language; the key itself when the table lacks it (one log
// line per missing key), so a gap shows as a readable word, never as an empty label.
const std::string& Tr(std::string_view key);
// The same with "{0}" in the text replaced by `arg` ("关卡 {0}" → "关卡 7").
std::string Tr(std::string_view key, std::string_view arg);

// The language in use; Chinese until one is set.
Language CurrentLanguage();
// Switches the language; the table is read on the next lookup.
void SetLanguage(Language language);
// "zh" or "en".
const char* LanguageCode(Language language);

}  // namespace game
