// The player-facing texts: one string table per language (assets/Strings/zh.json and en.json,
// flat objects of key → text). Every text a player reads comes from here by its key, so a screen
// is always in one language.
#pragma once

#include <string>
#include <string_view>

namespace game {

enum class Language { Chinese = 0, English = 1 };

// The text of `key` in the current language; the key itself when the table lacks it (one log
// line per missing key), so a gap shows as a readable word, never as an empty label. The
// reference lives until the language changes or another World's assets are read.
const std::string& Tr(std::string_view key);
// The same with "{0}" in the text replaced by `arg` ("关卡 {0}" → "关卡 7").
std::string Tr(std::string_view key, std::string_view arg);
// The text of `key` when the table has one, else `fallback`, with no log line: for texts a
// table may leave to their asset (a level's own title).
std::string TrOr(std::string_view key, std::string_view fallback);

// The language in use; Chinese until one is set.
Language CurrentLanguage();
// Switches the language; the table is read on the next lookup.
void SetLanguage(Language language);
// "zh" or "en".
const char* LanguageCode(Language language);
// Goes up by one at every language switch: a label showing a table text reads it again when
// this differs from what it last read.
unsigned TextsRevision();
// Back to Chinese with no table read, as at a process start (the game's reset for tests).
void ResetStrings();

}  // namespace game
