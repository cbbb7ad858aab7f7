// Where the store lives and what happens when its file cannot be used.
#include <memory>

#include "engine/store/corrupt_file.h"
#include "engine/store/preferences.h"
#include "store_fixture.h"

namespace {

using engine::Preferences;

using PreferencesFileTest = StoreTest;

TEST_F(PreferencesFileTest, CreatesTheFolderAndAWriteAheadLoggedDatabase) {
  Preferences prefs;
  // Neither folder exists yet, so Open has to create both levels.
  ASSERT_TRUE(prefs.Open(dir / "nested" / "data"));
  EXPECT_TRUE(prefs.persistent());
  EXPECT_EQ(prefs.file(), dir / "nested" / "data" / "preferences.db");
  ASSERT_TRUE(prefs.SetInt("CoinKey", 5));
  RawDb other(prefs.file());
  // The write-ahead mode is recorded in the database file, which is why a separate connection
  // reports it too.
  EXPECT_EQ(other.One("PRAGMA journal_mode"), "wal");
  EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(PreferencesFileTest, AnUnreadableFileIsSetAsideWholeAndAFreshStoreStarts) {
  const std::pair<const char*, std::string> garbage[] = {
      {"text", "this is not a database\n" + std::string(4096, 'Z')},
      {"broken header", std::string("SQLite format 3\0", 16) + std::string(4096, '\xff')},
  };
  const auto db = dir / Preferences::kFileName;
  for (const auto& [kind, bytes] : garbage) {
    // Each round starts from an empty folder; otherwise the second kind would find corrupt-1 taken
    // and be moved to corrupt-2.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    WriteFile(db, bytes);
    // SQLite finds a log by the database's name plus "-wal", so one left behind would be paired
    // with the fresh store.
    WriteFile(dir / "preferences.db-wal", "its log");
    logs.clear();
    {
      Preferences prefs;
      ASSERT_TRUE(prefs.Open(dir)) << kind;
      ASSERT_EQ(logs.size(), 1u) << kind;
      EXPECT_NE(logs[0].find("preferences.db.corrupt-1"), std::string::npos) << logs[0];
      EXPECT_EQ(prefs.GetInt("BiggestPlayLevelKey", 1), 1) << kind;
      EXPECT_EQ(prefs.GetString("LS_HandType_Active", "0"), "0") << kind;
      EXPECT_FALSE(prefs.HasKey("CoinKey")) << kind;
      EXPECT_EQ(logs.size(), 1u) << kind << ": reads of the fresh store say nothing more";
      ASSERT_TRUE(prefs.SetInt("CoinKey", 40)) << kind;
    }
    EXPECT_EQ(ReadFile(dir / "preferences.db.corrupt-1"), bytes) << kind;
    // The number comes before the "-wal" suffix, so the log still carries the name that belongs to
    // the moved file.
    EXPECT_EQ(ReadFile(dir / "preferences.db.corrupt-1-wal"), "its log") << kind;
    Preferences prefs;
    ASSERT_TRUE(prefs.Open(dir)) << kind;
    EXPECT_EQ(prefs.GetInt("CoinKey", 0), 40) << kind;
  }
  // A second bad file goes next to the first one, never over it.
  WriteFile(db, garbage[0].second);
  logs.clear();
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(dir));
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("preferences.db.corrupt-2"), std::string::npos) << logs[0];
  EXPECT_EQ(ReadFile(dir / "preferences.db.corrupt-1"), garbage[1].second);
  // The 40 went with the overwritten file, so the fresh store gives the default.
  EXPECT_EQ(prefs.GetInt("CoinKey", 0), 0);
}

// A set is the database name with its "-wal" and "-shm" companions. Number 1 is taken by a main
// file and number 2 by a log alone, so 3 is the first free one; using 2 would put the bad file
// beside a log that is not its own.
TEST_F(PreferencesFileTest, SettingAsideTakesTheFirstNumberWhoseWholeSetIsFree) {
  std::filesystem::create_directories(dir);
  const auto db = dir / "preferences.db";
  WriteFile(db, "bad");
  // There is a "-shm" but no "-wal" here, so a missing companion must not make the move fail.
  WriteFile(dir / "preferences.db-shm", "index");
  WriteFile(dir / "preferences.db.corrupt-1", "first");
  WriteFile(dir / "preferences.db.corrupt-2-wal", "second's log");
  auto moved = engine::store::MoveCorruptFileAside(db);
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(*moved, dir / "preferences.db.corrupt-3");
  EXPECT_EQ(ReadFile(*moved), "bad");
  EXPECT_EQ(ReadFile(dir / "preferences.db.corrupt-3-shm"), "index");
  EXPECT_EQ(ReadFile(dir / "preferences.db.corrupt-1"), "first");
  EXPECT_EQ(ReadFile(dir / "preferences.db.corrupt-2-wal"), "second's log");
  EXPECT_FALSE(std::filesystem::exists(db));
  EXPECT_FALSE(std::filesystem::exists(dir / "preferences.db.corrupt-2"));
}

// The members are plain function pointers, so the lambdas cannot capture and are handed `dir` as
// an argument.
struct UnopenableCase {
  const char* name;
  // Makes the data folder unusable and returns the folder to open.
  std::filesystem::path (*block)(const std::filesystem::path& dir);
  // What was in the way is left as it was.
  bool (*untouched)(const std::filesystem::path& dir);
};

bool FileUntouched(const std::filesystem::path& d) { return ReadFile(d / "data") == "a file"; }
// Still a folder and still empty: it was neither moved aside like a corrupt file nor written into.
bool FolderUntouched(const std::filesystem::path& d) {
  return std::filesystem::is_directory(d / "preferences.db") && std::filesystem::is_empty(d / "preferences.db");
}

TEST_F(PreferencesFileTest, WhenNoFileCanBeUsedTheStoreRunsInMemoryForTheRun) {
  const UnopenableCase cases[] = {
      {"data folder is a file",
       [](const std::filesystem::path& d) {
         std::filesystem::create_directories(d);
         WriteFile(d / "data", "a file");
         return d / "data";
       },
       FileUntouched},
      {"data folder lies under a file",
       [](const std::filesystem::path& d) {
         std::filesystem::create_directories(d);
         WriteFile(d / "data", "a file");
         return d / "data" / "inner";
       },
       FileUntouched},
      {"database path is a folder",
       [](const std::filesystem::path& d) {
         std::filesystem::create_directories(d / "preferences.db");
         return d;
       },
       FolderUntouched},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(dir);
    logs.clear();
    const auto where = c.block(dir);
    Preferences prefs;
    // False says that nothing will be kept on disk, not that the store is unusable: the set and
    // get below succeed.
    EXPECT_FALSE(prefs.Open(where)) << c.name;
    EXPECT_FALSE(prefs.persistent()) << c.name;
    ASSERT_EQ(logs.size(), 1u) << c.name;
    EXPECT_NE(logs[0].find("in memory"), std::string::npos) << logs[0];
    EXPECT_TRUE(prefs.SetInt("CoinKey", 3)) << c.name;
    EXPECT_EQ(prefs.GetInt("CoinKey", 0), 3) << c.name;
    // Working in memory is reported once, at Open; later calls add no lines.
    EXPECT_EQ(logs.size(), 1u) << c.name;
    EXPECT_TRUE(c.untouched(dir)) << c.name;
  }
}

TEST_F(PreferencesFileTest, AStoreUsedBeforeOpenKeepsItsValuesInMemory) {
  Preferences prefs;
  // With no Open before it, this first read is what brings up the in-memory store and logs the one
  // line about it.
  EXPECT_EQ(prefs.GetInt("CoinKey", 2), 2);
  EXPECT_EQ(LogsWith("in memory"), 1);
  EXPECT_TRUE(prefs.SetString("name", "x"));
  EXPECT_EQ(prefs.GetString("name", ""), "x");
  // Having no file to save into does not count as a failure.
  EXPECT_TRUE(prefs.Save());
  EXPECT_EQ(logs.size(), 1u);
}

}  // namespace
