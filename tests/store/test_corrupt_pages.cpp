// A store file whose header is sound but one of its table pages is garbage: found at open or when
// play first touches the page, set aside whole, and replaced by a fresh store holding every value
// that could still be read.
#include <fcntl.h>
#include <unistd.h>

#include <set>

#include "engine/store/preferences.h"
#include "store_fixture.h"

namespace {

using engine::Preferences;

using CorruptPageTest = StoreTest;

constexpr int kKeys = 300;

std::string Key(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "level_%03d", i);
  return buf;
}
std::string Value(int i) { return "stars-" + std::to_string(i) + "-" + std::string(40, 'x'); }

// A store of kKeys values, all in the database file itself (the log checkpointed and gone).
void FillStore(const std::filesystem::path& dir) {
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(dir));
  for (int i = 0; i < kKeys; ++i) ASSERT_TRUE(prefs.SetString(Key(i), Value(i)));
  ASSERT_TRUE(prefs.Save());
}

// Page numbers (from 1) of the leaf pages of the table, in file order.
std::vector<size_t> LeafPages(const std::string& bytes) {
  const size_t pageSize = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
  std::vector<size_t> leaves;
  for (size_t page = 2; page * pageSize <= bytes.size(); ++page)
    if (bytes[(page - 1) * pageSize] == 0x0a) leaves.push_back(page);  // a leaf of a key-ordered tree
  return leaves;
}

// Overwrites one page in the middle of the table's leaves with garbage; returns the file's bytes.
std::string CorruptOneLeaf(const std::filesystem::path& file) {
  std::string bytes = ReadFile(file);
  const size_t pageSize = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
  auto leaves = LeafPages(bytes);
  EXPECT_GE(leaves.size(), 3u) << "the store should span several pages";
  if (leaves.size() < 3) return bytes;
  const size_t page = leaves[leaves.size() / 2];
  std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>((page - 1) * pageSize), pageSize, '\xff');
  int fd = ::open(file.c_str(), O_WRONLY);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::pwrite(fd, bytes.data() + (page - 1) * pageSize, pageSize, static_cast<off_t>((page - 1) * pageSize)),
            static_cast<ssize_t>(pageSize));
  ::close(fd);
  return bytes;
}

std::set<int> KeysStillThere(Preferences& prefs) {
  std::set<int> there;
  for (int i = 0; i < kKeys; ++i)
    if (prefs.GetString(Key(i), "") == Value(i)) there.insert(i);
  return there;
}

TEST_F(CorruptPageTest, FoundAtOpenTheFileIsSetAsideAndTheReadableValuesCarryOver) {
  FillStore(dir);
  const auto file = dir / Preferences::kFileName;
  const std::string corrupt = CorruptOneLeaf(file);
  logs.clear();

  std::set<int> kept;
  {
    Preferences prefs;
    ASSERT_TRUE(prefs.Open(dir));
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("preferences.db.corrupt-1"), std::string::npos) << logs[0];
    EXPECT_EQ(ReadFile(dir / "preferences.db.corrupt-1"), corrupt) << "the bad file is kept as it was";
    kept = KeysStillThere(prefs);
    EXPECT_GT(kept.size(), kKeys / 2u) << "only the one bad page is lost";
    EXPECT_LT(kept.size(), static_cast<size_t>(kKeys));
    EXPECT_TRUE(prefs.SetInt("CoinKey", 7));
    EXPECT_EQ(logs.size(), 1u) << logs.back();
  }
  // The next launch finds a sound store: nothing more is set aside, nothing is lost.
  logs.clear();
  Preferences again;
  ASSERT_TRUE(again.Open(dir));
  EXPECT_TRUE(logs.empty()) << logs.front();
  EXPECT_EQ(KeysStillThere(again), kept);
  EXPECT_EQ(again.GetInt("CoinKey", 0), 7);
  EXPECT_FALSE(std::filesystem::exists(dir / "preferences.db.corrupt-2"));
}

TEST_F(CorruptPageTest, FoundDuringPlayEveryValueAlreadyReadIsKept) {
  FillStore(dir);
  const auto file = dir / Preferences::kFileName;
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(dir));
  ASSERT_EQ(KeysStillThere(prefs).size(), static_cast<size_t>(kKeys));  // the game has read everything
  CorruptOneLeaf(file);
  // Another connection's commit makes this one drop its cached pages and see the damage.
  RawDb(file).Exec("PRAGMA user_version = 3");
  logs.clear();

  bool allWritten = true;
  for (int i = 0; i < kKeys; ++i) allWritten &= prefs.SetString(Key(i), Value(i) + "+");
  EXPECT_TRUE(allWritten) << "no write is refused once the fresh store is in place";
  EXPECT_TRUE(std::filesystem::exists(dir / "preferences.db.corrupt-1"));
  EXPECT_EQ(LogsWith("corrupt-1"), 1) << (logs.empty() ? "" : logs.front());
  EXPECT_TRUE(prefs.SetInt("CoinKey", 9));

  Preferences again;
  ASSERT_TRUE(again.Open(dir));
  for (int i = 0; i < kKeys; ++i) EXPECT_EQ(again.GetString(Key(i), ""), Value(i) + "+") << Key(i);
  EXPECT_EQ(again.GetInt("CoinKey", 0), 9);
}

TEST_F(CorruptPageTest, AReadThatMeetsTheDamageGivesTheValueReadBefore) {
  FillStore(dir);
  const auto file = dir / Preferences::kFileName;
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(dir));
  ASSERT_EQ(KeysStillThere(prefs).size(), static_cast<size_t>(kKeys));
  CorruptOneLeaf(file);
  RawDb(file).Exec("PRAGMA user_version = 3");

  EXPECT_EQ(KeysStillThere(prefs).size(), static_cast<size_t>(kKeys));
  EXPECT_TRUE(std::filesystem::exists(dir / "preferences.db.corrupt-1"));
  Preferences again;
  ASSERT_TRUE(again.Open(dir));
  EXPECT_EQ(KeysStillThere(again).size(), static_cast<size_t>(kKeys));
}

}  // namespace
