/*
 * Holds one table of texts in a function-local static and fills it from JSON on demand. Lookups go
 * through Current(), which loads again when the table is marked unloaded or the world's asset
 * database is a different one. SetLanguage merely marks the table and raises the revision; the
 * next lookup does the reading.
 */
#include "game/support/strings.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/support/runtime.h"

namespace game {
namespace {

struct Tables {
  Language language = Language::Chinese;
  bool loaded = false;
  const engine::AssetDatabase* source = nullptr;  // the assets the table was read from
  unsigned revision = 0;
  // The transparent comparator lets find take a string_view without building a string first.
  std::map<std::string, std::string, std::less<>> texts;
  std::set<std::string, std::less<>> missing;  // keys already reported
};

Tables& State() {
  static Tables tables;
  return tables;
}

const engine::AssetDatabase* CurrentAssets() { return HasWorld() ? World().Get<engine::AssetDatabase>() : nullptr; }

void Load(Tables& t) {
  // Set before anything can fail, so a missing or malformed file is reported once and not at every
  // lookup.
  t.loaded = true;
  t.source = CurrentAssets();
  t.texts.clear();
  t.missing.clear();
  if (t.source == nullptr) return;
  const std::string path = std::string("Strings/") + LanguageCode(t.language);
  auto file = t.source->Resolve(path, {".json"});
  auto text = file ? engine::AssetDatabase::ReadText(*file) : std::nullopt;
  if (!text) {
    engine::log::Error("strings: no table " + path);
    return;
  }
  // With exceptions turned off, a parse error yields a discarded value, which the is_object test
  // rejects too.
  auto json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_object()) {
    engine::log::Error("strings: " + path + " is not a table of texts");
    return;
  }
  for (auto& [key, value] : json.items()) {
    // A value that is not a string is skipped, so its key counts as missing.
    if (value.is_string()) t.texts.emplace(key, value.get<std::string>());
  }
}

// The table of the current language, read again when a test or a new run brought other assets.
Tables& Current() {
  Tables& t = State();
  if (!t.loaded || t.source != CurrentAssets()) Load(t);
  return t;
}

}  // namespace

const std::string& Tr(std::string_view key) {
  Tables& t = Current();
  if (auto it = t.texts.find(key); it != t.texts.end()) return it->second;
  // Set elements stay in place as others are added, so the reference returned below holds until
  // the set is cleared.
  auto [it, added] = t.missing.emplace(key);
  if (added) engine::log::Warning("strings: no text for \"" + *it + "\" in " + LanguageCode(t.language));
  return *it;
}

std::string Tr(std::string_view key, std::string_view arg) {
  std::string text = Tr(key);
  // Replaces the first "{0}" only; a text without one comes back unchanged.
  if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, arg);
  return text;
}

std::string TrOr(std::string_view key, std::string_view fallback) {
  Tables& t = Current();
  auto it = t.texts.find(key);
  return std::string(it != t.texts.end() ? std::string_view(it->second) : fallback);
}

Language CurrentLanguage() { return State().language; }

void SetLanguage(Language language) {
  Tables& t = State();
  if (t.language == language) return;
  t.language = language;
  t.loaded = false;
  ++t.revision;
}

const char* LanguageCode(Language language) { return language == Language::English ? "en" : "zh"; }

unsigned TextsRevision() { return State().revision; }

void ResetStrings() {
  Tables& t = State();
  // A fresh Tables starts at 0, which could equal what a label last read; carrying the count on
  // turns 4 into 5 instead.
  const unsigned revision = t.revision + 1;  // labels still alive read again
  t = Tables{};
  t.revision = revision;
}

}  // namespace game
