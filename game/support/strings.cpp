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
  std::map<std::string, std::string, std::less<>> texts;
  std::set<std::string, std::less<>> missing;  // keys already reported
};

Tables& State() {
  static Tables tables;
  return tables;
}

void Load(Tables& t) {
  t.loaded = true;
  t.texts.clear();
  t.missing.clear();
  if (!HasWorld()) return;
  auto* assets = World().Get<engine::AssetDatabase>();
  if (assets == nullptr) return;
  const std::string path = std::string("Strings/") + LanguageCode(t.language);
  auto file = assets->Resolve(path, {".json"});
  auto text = file ? engine::AssetDatabase::ReadText(*file) : std::nullopt;
  if (!text) {
    engine::log::Error("strings: no table " + path);
    return;
  }
  auto json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_object()) {
    engine::log::Error("strings: " + path + " is not a table of texts");
    return;
  }
  for (auto& [key, value] : json.items()) {
    if (value.is_string()) t.texts.emplace(key, value.get<std::string>());
  }
}

}  // namespace

const std::string& Tr(std::string_view key) {
  Tables& t = State();
  if (!t.loaded) Load(t);
  if (auto it = t.texts.find(key); it != t.texts.end()) return it->second;
  auto [it, added] = t.missing.emplace(key);
  if (added) engine::log::Warning("strings: no text for \"" + *it + "\" in " + LanguageCode(t.language));
  return *it;
}

std::string Tr(std::string_view key, std::string_view arg) {
  std::string text = Tr(key);
  if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, arg);
  return text;
}

Language CurrentLanguage() { return State().language; }

void SetLanguage(Language language) {
  Tables& t = State();
  t.language = language;
  t.loaded = false;
}

const char* LanguageCode(Language language) { return language == Language::English ? "en" : "zh"; }

}  // namespace game
