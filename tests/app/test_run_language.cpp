// Which language a run shows: `--lang` first, then the environment's locale, then Chinese; and a
// run started in English shows English on the play screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/game_host.h"
#include "app/run_language.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"

namespace {

namespace fs = std::filesystem;
using game::Language;

// Sets the three locale variables for one case and puts back what the test run had.
class LocaleEnv {
 public:
  // Saves the three old values before setting any. A nullptr argument unsets its variable, while
  // an empty string sets it to empty; the cases need both.
  LocaleEnv(const char* lcAll, const char* lcMessages, const char* lang) {
    for (int i = 0; i < 3; ++i) {
      const char* had = std::getenv(kNames[i]);
      // Copied into a string because the pointer from getenv may no longer be valid once setenv or
      // unsetenv has changed that variable.
      saved_[i] = had ? std::optional<std::string>(had) : std::nullopt;
    }
    Set("LC_ALL", lcAll);
    Set("LC_MESSAGES", lcMessages);
    Set("LANG", lang);
  }
  ~LocaleEnv() {
    // A variable that was unset before is unset again, not left behind as an empty one.
    for (int i = 0; i < 3; ++i) Set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }
  // A copy would put the old values back a second time, possibly over those of a later case.
  LocaleEnv(const LocaleEnv&) = delete;
  LocaleEnv& operator=(const LocaleEnv&) = delete;

 private:
  static void Set(const char* name, const char* value) {
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  // The index ties each name to its slot in saved_, so the constructor and the destructor must
  // walk the same order.
  static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::optional<std::string> saved_[3];
};

// One row: the --lang text (empty when not given), the locale, and the language and source
// expected from them.
struct RunCase {
  const char* option;
  const char* lcAll;  // nullptr: unset
  const char* lang;
  Language want;
  const char* source;
};

TEST(RunLanguage, OptionThenLocaleThenChinese) {
  const RunCase cases[] = {
      {"", nullptr, "en_US.UTF-8", Language::English, "LANG=en_US.UTF-8"},
      {"", nullptr, "zh_CN.UTF-8", Language::Chinese, "LANG=zh_CN.UTF-8"},
      {"", "en_US.UTF-8", "zh_CN.UTF-8", Language::English, "LC_ALL=en_US.UTF-8"},
      {"", "zh_CN.UTF-8", "en_US.UTF-8", Language::Chinese, "LC_ALL=zh_CN.UTF-8"},
      {"", "", "en_US.UTF-8", Language::English, "LANG=en_US.UTF-8"},  // an empty LC_ALL is unset
      {"", nullptr, "de_DE.UTF-8", Language::Chinese, "LANG=de_DE.UTF-8"},
      {"", nullptr, nullptr, Language::Chinese, "no locale set"},
      {"zh", "en_US.UTF-8", "en_US.UTF-8", Language::Chinese, "--lang zh"},
      {"en", "zh_CN.UTF-8", "zh_CN.UTF-8", Language::English, "--lang en"},
      {"en", nullptr, nullptr, Language::English, "--lang en"},
  };
  for (const auto& c : cases) {
    // Lives for one pass of the loop, so the next case starts from the real environment.
    // LC_MESSAGES is unset throughout, or a value from outside could decide the result.
    LocaleEnv env(c.lcAll, nullptr, c.lang);
    const app::RunLanguage run = app::ChooseRunLanguage(c.option);
    EXPECT_EQ(run.language, c.want) << c.option << " LC_ALL=" << (c.lcAll ? c.lcAll : "(unset)")
                                    << " LANG=" << (c.lang ? c.lang : "(unset)");
    EXPECT_EQ(run.source, c.source);
  }
}

class LanguageRun : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetEcho(false);
    dir = fs::temp_directory_path() / ("lr_lang_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The texts of the play screen once the loading bar has handed over to level 1.
  struct Hud {
    std::string level, title, skip, log;
  };
  // Runs the game without a window up to the play screen, then copies out the captions and the log
  // line that names the language.
  Hud Play(const std::string& lang) {
    app::Options o;
    o.headless = true;
    o.dataDir = (dir / "data").string();
    o.lang = lang;
    o.level = 1;
    o.width = 180;
    o.height = 320;
    app::GameHost host(o);
    std::string error;
    Hud hud;
    // Set before Start so that a language line written during start-up is caught too; if several
    // match, the last one is kept.
    host.world().trace().SetListener([&](const std::string& line) {
      if (line.find("language: ") != std::string::npos) hud.log = line;
    });
    // A fatal ASSERT works only in functions returning void, so a failed start is recorded here
    // and the function goes on.
    EXPECT_TRUE(host.Start(true, error)) << error;
    // 660 steps of 1/60 s make 11 s of game time, enough for the loading screen to finish.
    for (int i = 0; i < 11 * 60; ++i) host.Step(1.0 / 60);
    auto text = [&](const char* path) {
      engine::GameObject* go = host.world().FindBySuffix(path);
      auto* t = go ? go->GetComponent<engine::ui::Text>() : nullptr;
      // A missing object or text component yields a placeholder holding its path, so the
      // comparison fails with a readable message instead of a null access.
      return t ? t->text : std::string("(no ") + path + ")";
    };
    hud.level = text("Hud/txtLevel");
    hud.title = text("Hud/txtTitle");
    hud.skip = text("Hud/buttonSkip/buttonSkipCaption");
    host.Finish();
    return hud;
  }

  fs::path dir;
};

TEST_F(LanguageRun, EnglishRunShowsEnglishOnThePlayScreen) {
  const Hud en = Play("en");
  EXPECT_EQ(en.level, "Level 1");
  EXPECT_EQ(en.title, "FIRST REACH");
  EXPECT_EQ(en.skip, "Skip");
  EXPECT_NE(en.log.find("language: en (--lang en)"), std::string::npos) << en.log;
  // The tests' own locale (C.UTF-8) is neither language: Chinese.
  const Hud zh = Play("");
  EXPECT_EQ(zh.level, "关卡 1");
  EXPECT_EQ(zh.title, "第一次伸手");
  EXPECT_EQ(zh.skip, "跳过");
  // With no --lang the locale decides, so this line holds only where the tests are started with
  // LC_ALL=C.UTF-8.
  EXPECT_NE(zh.log.find("language: zh (LC_ALL=C.UTF-8)"), std::string::npos) << zh.log;
}

}  // namespace
