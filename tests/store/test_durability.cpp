// A write that returned is on disk even when the game is killed right after it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <variant>

#include "engine/store/preferences.h"
#include "store_fixture.h"

namespace {

using engine::Preferences;

using DurabilityTest = StoreTest;

struct Write {
  const char* key;
  std::variant<int, float, std::string> value;
};

const Write kWrites[] = {
    {"BiggestPlayLevelKey", 12}, {"CurrentLevelKey", 9}, {"CoinKey", -40}, {"volume", 0.75f},
    {"LS_HandType_Active", std::string("0-4-2")}, {"CROSS_ADS_INFO0", std::string(R"({"id":3,"gameName":"x"})")},
};

// Runs in the child: no test macros, its only ways out are _exit and the kill.
[[noreturn]] void WriteThenDie(const std::filesystem::path& dir) {
  Preferences prefs;
  if (!prefs.Open(dir)) _exit(2);
  if (!prefs.DeleteKey("gone")) _exit(3);
  for (const auto& w : kWrites) {
    bool ok = std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, int>) return prefs.SetInt(w.key, v);
          else if constexpr (std::is_same_v<T, float>) return prefs.SetFloat(w.key, v);
          else return prefs.SetString(w.key, v);
        },
        w.value);
    if (!ok) _exit(4);
  }
  raise(SIGKILL);
  _exit(5);
}

TEST_F(DurabilityTest, EveryReturnedWriteSurvivesAKillRightAfterIt) {
  {
    Preferences before;
    ASSERT_TRUE(before.Open(dir));
    ASSERT_TRUE(before.SetInt("gone", 1));
    ASSERT_TRUE(before.SetInt("CoinKey", 100));
  }
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) WriteThenDie(dir);

  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  ASSERT_EQ(WTERMSIG(status), SIGKILL);
  // The writes are still only in the write-ahead log: nothing closed the store cleanly.
  const auto wal = dir / "preferences.db-wal";
  ASSERT_TRUE(std::filesystem::exists(wal));
  EXPECT_GT(std::filesystem::file_size(wal), 0u);

  Preferences after;
  ASSERT_TRUE(after.Open(dir));
  for (const auto& w : kWrites) {
    if (auto* i = std::get_if<int>(&w.value)) {
      EXPECT_EQ(after.GetInt(w.key, 0), *i) << w.key;
    } else if (auto* f = std::get_if<float>(&w.value)) {
      EXPECT_EQ(after.GetFloat(w.key, 0), *f) << w.key;
    } else {
      EXPECT_EQ(after.GetString(w.key, ""), std::get<std::string>(w.value)) << w.key;
    }
  }
  EXPECT_FALSE(after.HasKey("gone"));
  EXPECT_TRUE(logs.empty()) << logs.front();
}

}  // namespace
