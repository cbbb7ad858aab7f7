// The string tables and the language choice: both tables carry the same keys, every key the game
// and its assets name is in them, no player-facing words are left outside them, and a lookup or
// a label copes with what is missing.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/support/language_choice.h"
#include "game/support/runtime.h"
#include "game/support/strings.h"
#include "game/ui/localized_text.h"
#include "tests/assets/asset_root.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using game::Language;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Tests run from the source tree.
const fs::path kAssets = "assets";

json Table(const char* code) { return json::parse(ReadFile(kAssets / "Strings" / (std::string(code) + ".json"))); }

// The "{0}"-style placeholders of a text.
std::multiset<std::string> Placeholders(const std::string& text) {
  std::multiset<std::string> out;
  for (size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
    size_t end = at + 1;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    if (end > at + 1 && end < text.size() && text[end] == '}') out.insert(text.substr(at, end - at + 1));
  }
  return out;
}

bool IdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The string literals that follow each `opening` (e.g. `Tr("`) standing as a whole token.
std::vector<std::string> LiteralsAfter(const std::string& text, const std::string& opening) {
  std::vector<std::string> out;
  for (size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at + 1)) {
    if (at > 0 && IdentifierChar(text[at - 1])) continue;
    const size_t from = at + opening.size(), end = text.find('"', from);
    if (end != std::string::npos) out.push_back(text.substr(from, end - from));
  }
  return out;
}

TEST(StringTables, BothLanguagesHaveEveryKeyWithTextAndTheSamePlaceholders) {
  const json zh = Table("zh"), en = Table("en");
  ASSERT_TRUE(zh.is_object());
  ASSERT_TRUE(en.is_object());
  for (const auto& [here, there, name] : {std::tuple{&zh, &en, "en"}, std::tuple{&en, &zh, "zh"}})
    for (auto& [key, value] : here->items()) {
      ASSERT_TRUE(there->contains(key)) << name << " lacks \"" << key << "\"";
      ASSERT_TRUE(value.is_string()) << key;
      EXPECT_FALSE(value.get<std::string>().empty()) << key;
      EXPECT_EQ(Placeholders(value.get<std::string>()), Placeholders((*there)[key].get<std::string>())) << key;
    }
}

// Sorted keys, one a line: texts added side by side merge cleanly.
TEST(StringTables, KeysAreSortedOneALine) {
  for (const char* code : {"zh", "en"}) {
    std::istringstream in(ReadFile(kAssets / "Strings" / (std::string(code) + ".json")));
    std::string line, previous;
    std::getline(in, line);
    EXPECT_EQ(line, "{") << code;
    while (std::getline(in, line) && line != "}") {
      // Each line is one entry: `  "key": "text",` (the last without the comma).
      const size_t keyEnd = line.find('"', 3);
      ASSERT_TRUE(line.starts_with("  \"") && keyEnd != std::string::npos &&
                  line.compare(keyEnd, 4, "\": \"") == 0 && (line.ends_with("\",") || line.ends_with("\"")))
          << code << ": " << line;
      const std::string key = line.substr(3, keyEnd - 3);
      EXPECT_LT(previous, key) << code << ": \"" << key << "\" is out of order";
      previous = key;
    }
  }
}

// Every file under `root` whose name ends with one of `endings`.
std::vector<fs::path> Files(const fs::path& root, std::initializer_list<const char*> endings) {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string name = e.path().filename().string();
    for (const char* end : endings)
      if (e.is_regular_file() && name.size() > std::string_view(end).size() && name.ends_with(end))
        out.push_back(e.path());
  }
  return out;
}

// Calls `visit(components, objectName)` for every object of a prefab tree.
template <class Visit>
void EachObject(const json& node, const Visit& visit) {
  if (node.is_object()) {
    if (node.contains("components") && node["components"].is_array())
      visit(node["components"], node.value("name", std::string()));
    for (auto& [key, value] : node.items())
      if (key != "components") EachObject(value, visit);
  } else if (node.is_array()) {
    for (const auto& v : node) EachObject(v, visit);
  }
}

// The prefabs a player sees (not the tables themselves, not the engine's sandbox).
std::vector<fs::path> PlayerPrefabs() {
  std::vector<fs::path> out;
  for (const auto& f : Files(kAssets, {".json"})) {
    const std::string rel = fs::relative(f, kAssets).generic_string();
    if (!rel.starts_with("Strings/") && !rel.starts_with("Sandbox/")) out.push_back(f);
  }
  return out;
}

json ParsePrefab(const fs::path& f) { return json::parse(ReadFile(f), nullptr, false, /*ignore_comments=*/true); }

TEST(StringTables, EveryKeyTheGameAndItsAssetsNameIsInBothTables) {
  const json zh = Table("zh"), en = Table("en");
  std::map<std::string, std::string> used;  // key → where it is named
  for (const char* folder : {"game", "app"})
    for (const auto& f : Files(folder, {".cpp", ".h"}))
      for (const std::string& key : LiteralsAfter(ReadFile(f), "Tr(\"")) used.emplace(key, f.string());
  EXPECT_TRUE(used.contains("hud.level")) << "the scan of the sources found nothing";
  size_t labels = 0;
  for (const auto& f : PlayerPrefabs()) {
    const json prefab = ParsePrefab(f);
    EachObject(prefab, [&](const json& components, const std::string& name) {
      for (const auto& c : components)
        if (c.value("type", "") == "LocalizedText") {
          ++labels;
          used.emplace(c.value("key", ""), f.string() + ": " + name);
        }
    });
  }
  EXPECT_GT(labels, 20u) << "the scan of the screens found no labels";
  // Each level file is named in the tables by its number; its own title is the fallback.
  for (const auto& f : Files(kAssets / "Levels", {".json"})) {
    const std::string stem = f.stem().string();  // level_7
    if (stem.starts_with("level_") && stem.size() > 6 &&
        stem.find_first_not_of("0123456789", 6) == std::string::npos)
      used.emplace("level." + stem.substr(6) + ".title", f.string());
  }
  for (const auto& [key, where] : used) {
    EXPECT_TRUE(zh.contains(key)) << "zh lacks \"" << key << "\" (" << where << ")";
    EXPECT_TRUE(en.contains(key)) << "en lacks \"" << key << "\" (" << where << ")";
  }
}

// Words a player reads come from the tables: a label with letters in its asset text, or a
// literal put into a label by code, would show one language on every screen.
TEST(StringTables, NoPlayerFacingWordsOutsideTheTables) {
  auto isWords = [](const std::string& s) {
    for (unsigned char c : s)
      if (std::isalpha(c) || c >= 0x80) return true;
    return false;
  };
  for (const auto& f : PlayerPrefabs()) {
    EachObject(ParsePrefab(f), [&](const json& components, const std::string& name) {
      bool localized = false;
      std::string words;
      for (const auto& c : components) {
        localized = localized || c.value("type", "") == "LocalizedText";
        if (c.value("type", "") == "Text" && isWords(c.value("text", ""))) words = c.value("text", "");
      }
      EXPECT_TRUE(words.empty() || localized) << f.string() << ": " << name << " says \"" << words << "\"";
    });
  }
  for (const auto& f : Files("game", {".cpp", ".h"}))
    for (const std::string& literal : LiteralsAfter(ReadFile(f), "text = \""))
      EXPECT_FALSE(isWords(literal)) << f.string() << " sets the label text \"" << literal << "\"";
}

struct LocaleCase {
  const char* lcAll;
  const char* lcMessages;
  const char* lang;
  Language want;
};

TEST(LanguageChoice, TheDecidingLocaleSettingPicksTheTable) {
  const LocaleCase cases[] = {
      {"", "", "zh_CN.UTF-8", Language::Chinese},
      {"", "", "en_US.UTF-8", Language::English},
      {"", "", "en_GB", Language::English},
      {"", "", "EN_us.utf8", Language::English},
      {"", "", "zh_TW.Big5", Language::Chinese},
      {"", "", "en", Language::English},
      {"", "", "en-US", Language::English},  // a browser's navigator.language
      {"", "", "en@euro", Language::English},
      {"", "", "", Language::Chinese},  // nothing set
      {"", "", "C", Language::Chinese},
      {"", "", "C.UTF-8", Language::Chinese},
      {"", "", "POSIX", Language::Chinese},
      {"", "", "fr_FR.UTF-8", Language::Chinese},
      {"", "", "eng", Language::Chinese},  // only a whole language code counts
      {"en_US.UTF-8", "", "zh_CN.UTF-8", Language::English},  // LC_ALL wins
      {"zh_CN.UTF-8", "", "en_US.UTF-8", Language::Chinese},
      {"fr_FR.UTF-8", "", "en_US.UTF-8", Language::Chinese},  // the winner decides alone
      {"", "en_US.UTF-8", "zh_CN.UTF-8", Language::English},  // LC_MESSAGES before LANG
      {"zh_CN.UTF-8", "en_US.UTF-8", "en_US.UTF-8", Language::Chinese},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(game::LanguageOfSettings({c.lcAll, c.lcMessages, c.lang}), c.want)
        << "LC_ALL=" << c.lcAll << " LC_MESSAGES=" << c.lcMessages << " LANG=" << c.lang;
  }
  EXPECT_EQ(game::LanguageOfCode("en"), Language::English);
  EXPECT_EQ(game::LanguageOfCode("zh"), Language::Chinese);
  for (const char* bad : {"", "EN", "fr", "en_US", "zh-CN"}) EXPECT_FALSE(game::LanguageOfCode(bad)) << bad;
}

// A World reading its tables from a small asset folder of the test's own.
class Strings : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetEcho(false);
    sink_ = engine::log::AddSink([this](engine::log::Level, std::string_view text) { logs.emplace_back(text); });
    root.Write("Strings/zh.json", R"({"hud.level": "关卡 {0}", "menu.play": "开始"})");
    root.Write("Strings/en.json", R"({"hud.level": "Level {0}", "menu.play": "Play"})");
    StartWorld(root.dir());
  }
  void TearDown() override {
    world.reset();
    game::SetWorld(nullptr);
    game::ResetStrings();
    engine::log::RemoveSink(sink_);
  }
  void StartWorld(const fs::path& assets) {
    world = std::make_unique<engine::World>(1);
    game::SetWorld(world.get());
    world->AddService<engine::AssetDatabase>(std::vector<fs::path>{assets});
  }
  int Logged(const std::string& part) const {
    int n = 0;
    for (const auto& l : logs) n += l.find(part) != std::string::npos;
    return n;
  }

  engine::testing::AssetRoot root;
  std::unique_ptr<engine::World> world;
  std::vector<std::string> logs;

 private:
  int sink_ = 0;
};

TEST_F(Strings, LooksUpTheCurrentLanguageAndFillsThePlaceholder) {
  EXPECT_EQ(game::CurrentLanguage(), Language::Chinese);
  EXPECT_EQ(game::Tr("menu.play"), "开始");
  EXPECT_EQ(game::Tr("hud.level", "7"), "关卡 7");
  const unsigned before = game::TextsRevision();
  game::SetLanguage(Language::English);
  EXPECT_NE(game::TextsRevision(), before);
  EXPECT_EQ(game::Tr("menu.play"), "Play");
  EXPECT_EQ(game::Tr("hud.level", "12"), "Level 12");
  EXPECT_EQ(game::TrOr("menu.play", "fallback"), "Play");
  EXPECT_TRUE(logs.empty());
}

TEST_F(Strings, AMissingKeyShowsTheKeyAndLogsOneLine) {
  EXPECT_EQ(game::Tr("shop.title"), "shop.title");
  EXPECT_EQ(game::Tr("shop.title"), "shop.title");
  EXPECT_EQ(game::Tr("shop.title", "x"), "shop.title");
  EXPECT_EQ(Logged("no text for \"shop.title\" in zh"), 1) << "one line per missing key";
  // A fallback is not a fault: no line.
  EXPECT_EQ(game::TrOr("level.9.title", "Stretch Up"), "Stretch Up");
  EXPECT_EQ(Logged("level.9.title"), 0);
  // A language whose table is missing shows keys, with a line naming the table.
  fs::remove(root.dir() / "Strings" / "en.json");
  game::SetLanguage(Language::English);
  EXPECT_EQ(game::Tr("menu.play"), "menu.play");
  EXPECT_EQ(Logged("no table Strings/en"), 1);
}

TEST_F(Strings, ANewWorldReadsItsOwnAssetsTables) {
  EXPECT_EQ(game::Tr("menu.play"), "开始");
  engine::testing::AssetRoot other;
  other.Write("Other/Strings/zh.json", R"({"menu.play": "开始游戏"})");
  world.reset();
  StartWorld(other.dir() / "Other");
  EXPECT_EQ(game::Tr("menu.play"), "开始游戏") << "a table read for an earlier World was kept";
}

TEST_F(Strings, ALabelShowsItsKeysTextAndFollowsTheLanguage) {
  auto label = [&](const char* name, const char* key, bool active) {
    auto* go = world->CreateGameObject(name);
    go->SetActive(active);
    auto* text = go->AddComponent<engine::ui::Text>();
    text->text = "placeholder";
    go->AddComponent<LocalizedText>()->key = key;
    return text;
  };
  auto* play = label("txtPlay", "menu.play", true);
  auto* hidden = label("txtHidden", "menu.play", false);
  auto* missing = label("txtMissing", "menu.none", true);
  world->Step(1.0 / 60);
  EXPECT_EQ(play->text, "开始");
  EXPECT_EQ(missing->text, "menu.none");
  game::SetLanguage(Language::English);
  world->Step(1.0 / 60);
  EXPECT_EQ(play->text, "Play");
  hidden->gameObject()->SetActive(true);  // woken after the switch: it reads the new table
  EXPECT_EQ(hidden->text, "Play");
  game::SetLanguage(Language::Chinese);
  hidden->gameObject()->SetActive(false);
  hidden->gameObject()->SetActive(true);  // switched while it was away
  EXPECT_EQ(hidden->text, "开始");
}

}  // namespace
