/*
 * Checks the key-value store through its public calls and, from outside, through a second SQLite
 * connection on the same file. The fixture opens one store per test with a trace attached, so a
 * test can compare four things after a call: the returned value, the row in the file, the captured
 * log lines and the trace lines. Reopening stands for a restart and shows what reached the disk.
 * Log and trace lines pile up over a test, so the tests either clear them or compare against a
 * count taken just before the call.
 */
#include "engine/store/preferences.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <memory>
#include <variant>

#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "store_fixture.h"

namespace {

using engine::Preferences;
using Value = std::variant<int, float, std::string>;

// Adds an open store and its trace to the base fixture. The base SetUp has to run first, because
// it chooses `dir` and starts the log capture.
class PreferencesTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    trace.SetListener([this](const std::string& l) { traced.push_back(l); });
    Reopen();
  }
  void TearDown() override {
    // Closes the database before the base class deletes the folder beneath it.
    prefs.reset();
    StoreTest::TearDown();
  }
  // A new start of the game on the same data folder.
  void Reopen() {
    // The old connection is closed before the new one opens, so what is read afterwards comes from
    // the file and not from the previous object.
    prefs.reset();
    prefs = std::make_unique<Preferences>(&trace);
    ASSERT_TRUE(prefs->Open(dir));
  }
  // Picks the setter by the alternative the variant holds, so 3.0f goes through SetFloat and 3
  // through SetInt.
  bool Set(const std::string& key, const Value& v) {
    if (auto* i = std::get_if<int>(&v)) return prefs->SetInt(key, *i);
    if (auto* f = std::get_if<float>(&v)) return prefs->SetFloat(key, *f);
    return prefs->SetString(key, std::get<std::string>(v));
  }
  // Reads with the getter of the value's own type; the default differs from every stored value.
  Value Get(const std::string& key, const Value& like) {
    // `like` only chooses the getter; its value is not used. Passing a value of another type than
    // the stored one is how the wrong-type test forces a mismatch.
    if (std::holds_alternative<int>(like)) return prefs->GetInt(key, -12345);
    if (std::holds_alternative<float>(like)) return prefs->GetFloat(key, -12345.5f);
    return prefs->GetString(key, "<default>");
  }
  std::filesystem::path file() const { return dir / Preferences::kFileName; }

  engine::Time time;
  engine::Trace trace{&time};
  std::vector<std::string> traced;
  // Declared after `trace`, whose address it is given, so it is also destroyed before it.
  std::unique_ptr<Preferences> prefs;
};

// One value with the name SQLite's typeof() must give for its stored form.
struct TypedCase {
  const char* key;
  Value value;
  const char* sqliteType;
};

const TypedCase kTyped[] = {
    {"zero", 0, "integer"},
    {"CoinKey", -30, "integer"},
    {"max", INT_MAX, "integer"},
    {"min", INT_MIN, "integer"},
    {"tenth", 0.1f, "real"},
    {"whole float", 3.0f, "real"},  // stays a float, not folded into an int
    {"big float", FLT_MAX, "real"},
    {"tiny float", FLT_TRUE_MIN, "real"},
    {"infinite", INFINITY, "real"},
    {"empty", std::string(), "text"},
    {"LS_HandType_Active", std::string("0-4-2"), "text"},
    {"number text", std::string("42"), "text"},  // a string that looks like a number stays text
    {"nul inside", std::string("a\0b", 3), "text"},
    {"unicode", std::string("\xe9\x8d\xb5 \xf0\x9f\x8e\x81"), "text"},
};

TEST_F(PreferencesTest, EachValueComesBackExactlyAndIsCommittedWithItsOwnType) {
  // This connection opens existing files only, which works because SetUp has already created the
  // store.
  RawDb other(file());
  for (const auto& c : kTyped) {
    ASSERT_TRUE(Set(c.key, c.value)) << c.key;
    EXPECT_EQ(Get(c.key, c.value), c.value) << c.key;
    // Another connection sees the write as soon as the call returns: nothing is held back.
    EXPECT_EQ(other.One("SELECT typeof(value) FROM preferences WHERE key = ?1", c.key), c.sqliteType) << c.key;
  }
  Reopen();
  // Floats compare exactly: SQLite keeps reals as 8-byte doubles, and a float such as 0.1f widened
  // to double and narrowed again has the same bits.
  for (const auto& c : kTyped) EXPECT_EQ(Get(c.key, c.value), c.value) << c.key << " after reopening";
}

TEST_F(PreferencesTest, OverwritingReplacesTheValueAndItsType) {
  ASSERT_TRUE(prefs->SetInt("k", 5));
  ASSERT_TRUE(prefs->SetInt("k", 6));
  EXPECT_EQ(prefs->GetInt("k", 0), 6);
  ASSERT_TRUE(prefs->SetString("k", "six"));
  EXPECT_EQ(prefs->GetString("k", ""), "six");
  // The text "six" is not converted to a number; the getter falls back to its default, 0.
  EXPECT_EQ(prefs->GetInt("k", 0), 0);
}

TEST_F(PreferencesTest, AbsentKeysReadTheDefaultsAndDeletedKeysAreAbsent) {
  EXPECT_EQ(prefs->GetInt("nothing", 7), 7);
  EXPECT_EQ(prefs->GetFloat("nothing", 1.5f), 1.5f);
  EXPECT_EQ(prefs->GetString("nothing", "d"), "d");
  EXPECT_FALSE(prefs->HasKey("nothing"));

  ASSERT_TRUE(prefs->SetString("empty", ""));
  EXPECT_TRUE(prefs->HasKey("empty"));
  EXPECT_EQ(prefs->GetString("empty", "d"), "");  // an empty value is a value

  ASSERT_TRUE(prefs->SetInt("a", 1));
  ASSERT_TRUE(prefs->SetInt("b", 2));
  EXPECT_TRUE(prefs->DeleteKey("a"));
  // True means that the delete did not fail, not that a row was removed.
  EXPECT_TRUE(prefs->DeleteKey("never there"));
  EXPECT_FALSE(prefs->HasKey("a"));
  EXPECT_EQ(prefs->GetInt("b", 0), 2);
  // The delete must hold in the file too, not just in the open store.
  Reopen();
  EXPECT_FALSE(prefs->HasKey("a"));
  EXPECT_TRUE(prefs->DeleteAll());
  for (const char* k : {"b", "empty"}) EXPECT_FALSE(prefs->HasKey(k)) << k;
  Reopen();
  EXPECT_FALSE(prefs->HasKey("b"));
  // The streamed front() is evaluated only when the check fails, and then the list is not empty.
  EXPECT_TRUE(logs.empty()) << logs.front();
}

struct WrongTypeCase {
  Value stored;
  Value readAs;
};

TEST_F(PreferencesTest, AValueOfAnotherTypeReadsAsTheDefaultAndIsLoggedOncePerKeyAndType) {
  const WrongTypeCase cases[] = {
      {5, 0.0f}, {5, std::string()}, {2.5f, 0}, {2.5f, std::string()}, {std::string("lots"), 0}, {std::string("1.5"), 0.0f},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each case gets a key of its own, "key 0" to "key 5", because a report already made for a key
    // and type would silence the next one.
    const std::string key = "key " + std::to_string(n++);
    ASSERT_TRUE(Set(key, c.stored));
    const size_t before = logs.size();
    // Reading an absent key gives the same default to compare with. Those reads must log nothing
    // themselves, or the count below would be off.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Get(key, c.readAs), Get("absent", c.readAs)) << key;
    ASSERT_EQ(logs.size(), before + 1) << key;
    EXPECT_NE(logs.back().find("'" + key + "'"), std::string::npos) << logs.back();
    EXPECT_EQ(Get(key, c.stored), c.stored) << key << ": the stored value is left as it was";
  }
  // The same key read as another wrong type is a separate report.
  ASSERT_TRUE(prefs->SetString("CoinKey", "lots"));
  const size_t before = logs.size();
  prefs->GetInt("CoinKey", 0);
  prefs->GetFloat("CoinKey", 0);
  prefs->GetInt("CoinKey", 0);
  // Three reads, two reports: int, then float, while the second int read repeats the first and
  // stays silent.
  EXPECT_EQ(logs.size(), before + 2);
}

TEST_F(PreferencesTest, ValuesNoGetterCanHoldReadAsTheDefault) {
  {
    RawDb other(file());
    // Written through the other connection because the setters take only int, float and string.
    // 4294967296 is 2^32, above INT_MAX, and 1e300 is beyond FLT_MAX, about 3.4e38; NULL and the
    // blob are of kinds without a getter.
    other.Exec("INSERT INTO preferences VALUES ('huge', 4294967296), ('null', NULL), ('blob', x'00ff'), "
               "('past float', 1e300)");
  }
  EXPECT_EQ(prefs->GetInt("huge", 3), 3);
  EXPECT_EQ(prefs->GetInt("null", 3), 3);
  EXPECT_EQ(prefs->GetString("blob", "d"), "d");
  EXPECT_EQ(prefs->GetFloat("past float", 2.0f), 2.0f);
  EXPECT_EQ(LogsWith("out of range"), 2);
  // One line for each of the four reads, of which two speak of the range.
  EXPECT_EQ(logs.size(), 4u);
}

TEST_F(PreferencesTest, ReadsSeeChangesMadeByAnotherConnectionAtOnce) {
  ASSERT_TRUE(prefs->SetInt("CoinKey", 1));
  RawDb other(file());
  other.Exec("UPDATE preferences SET value = 99 WHERE key = 'CoinKey'");
  // A getter that answered from a remembered value would still give 1 here.
  EXPECT_EQ(prefs->GetInt("CoinKey", 0), 99);
  other.Exec("DELETE FROM preferences");
  EXPECT_FALSE(prefs->HasKey("CoinKey"));
}

TEST_F(PreferencesTest, OddKeysAreStoredAsTheyAre) {
  const std::string keys[] = {
      "sfx_ GIFT POPUP",
      "sfx_GIFT POPUP",
      " sfx_ GIFT POPUP ",
      "CoinKey",
      "coinkey",  // no folding of case
      "it's",
      "'); DROP TABLE preferences; --",
      "\" OR 1=1 --",
      "%_*?",
      "line\nbreak",
      "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87",  // Cyrillic
      "\xe9\x8d\xb5",                      // CJK
      "\xf0\x9f\x8e\x81",                  // emoji
      "",
      std::string(20000, 'k'),
      std::string(20000, 'k') + "!",
  };
  const size_t count = std::size(keys);
  // The value carries the key's index, so a mix-up shows. If long keys were cut at 20000
  // characters, the last key would overwrite the one before it, and index 14 would read back
  // "value 15".
  for (size_t i = 0; i < count; ++i) ASSERT_TRUE(prefs->SetString(keys[i], "value " + std::to_string(i))) << i;
  Reopen();
  for (size_t i = 0; i < count; ++i) EXPECT_EQ(prefs->GetString(keys[i], "<absent>"), "value " + std::to_string(i)) << i;
  // As many rows as keys: no two keys were merged, and the quotes and SQL fragments were stored as
  // plain text.
  EXPECT_EQ(RawDb(file()).One("SELECT count(*) FROM preferences"), std::to_string(count));
}

TEST_F(PreferencesTest, EveryWriteIsTracedKeyFirst) {
  struct Case {
    std::function<bool(Preferences&)> write;
    std::string line;  // everything after the event kind
  };
  const Case cases[] = {
      {[](Preferences& p) { return p.SetInt("CoinKey", 120); }, R"("key":"CoinKey","value":120})"},
      {[](Preferences& p) { return p.SetFloat("volume", 0.25f); }, R"("key":"volume","value":0.25})"},
      {[](Preferences& p) { return p.SetString("name", "say \"hi\""); }, R"("key":"name","value":"say \"hi\""})"},
      {[](Preferences& p) { return p.SetString("sfx_ GIFT POPUP", "7"); }, R"("key":"sfx_ GIFT POPUP","value":"7"})"},
      {[](Preferences& p) { return p.DeleteKey("CoinKey"); }, R"("key":"CoinKey","value":null})"},
  };
  for (const auto& c : cases) {
    traced.clear();
    ASSERT_TRUE(c.write(*prefs));
    ASSERT_EQ(traced.size(), 1u) << c.line;
    // Matching `line` right after the event kind fixes the field order as well, and its closing
    // brace shows that no field follows the value.
    EXPECT_NE(traced[0].find(std::string(R"("ev":"store",)") + c.line), std::string::npos) << traced[0];
  }
  traced.clear();
  ASSERT_TRUE(prefs->DeleteAll());
  // The cases wrote CoinKey, volume, name and the sfx_ key, and the last one deleted CoinKey,
  // which leaves three.
  ASSERT_EQ(traced.size(), 3u);  // one line for each key that was there
  // The order in which DeleteAll reports keys is left open. Sorting whole lines orders them by key
  // as long as they agree up to the key, so `left` must stay alphabetical.
  std::sort(traced.begin(), traced.end());
  const char* left[] = {"name", "sfx_ GIFT POPUP", "volume"};
  for (size_t i = 0; i < 3; ++i)
    EXPECT_NE(traced[i].find(std::string(R"("key":")") + left[i] + R"(","value":null})"), std::string::npos) << traced[i];
}

// Another process holding the write lock makes every write fail at once (no waiting).
TEST_F(PreferencesTest, AWriteThatFailsSaysSoAndChangesNothing) {
  ASSERT_TRUE(prefs->SetInt("CoinKey", 10));
  prefs->SetBusyTimeout(0);
  const std::pair<const char*, std::function<bool(Preferences&)>> writes[] = {
      {"SetInt", [](Preferences& p) { return p.SetInt("CoinKey", 11); }},
      {"SetFloat", [](Preferences& p) { return p.SetFloat("CoinKey", 1.5f); }},
      {"SetString", [](Preferences& p) { return p.SetString("CoinKey", "x"); }},
      {"DeleteKey", [](Preferences& p) { return p.DeleteKey("CoinKey"); }},
      {"DeleteAll", [](Preferences& p) { return p.DeleteAll(); }},
  };
  RawDb other(file());
  // Takes the write lock at once without changing anything. In write-ahead mode readers are not
  // blocked by it, so the GetInt in the loop can still check the old value.
  other.Exec("BEGIN IMMEDIATE");
  for (const auto& [name, write] : writes) {
    traced.clear();
    const size_t before = logs.size();
    EXPECT_FALSE(write(*prefs)) << name;
    EXPECT_EQ(logs.size(), before + 1) << name;
    // A trace line for a failed write would record a change that did not happen.
    EXPECT_TRUE(traced.empty()) << name << ": " << traced.front();
    EXPECT_EQ(prefs->GetInt("CoinKey", 0), 10) << name;
  }
  other.Exec("ROLLBACK");
  // With the lock released the same store must write again, so a failure leaves nothing stuck.
  EXPECT_TRUE(prefs->SetInt("CoinKey", 11));
  EXPECT_EQ(prefs->GetInt("CoinKey", 0), 11);
}

TEST_F(PreferencesTest, NotANumberIsRefusedRatherThanStoredAsNothing) {
  ASSERT_TRUE(prefs->SetFloat("volume", 0.5f));
  traced.clear();
  // SQLite turns a NaN into NULL when it is bound, so storing it would lose the 0.5 that was
  // there.
  EXPECT_FALSE(prefs->SetFloat("volume", NAN));
  EXPECT_EQ(LogsWith("'volume'"), 1);
  EXPECT_TRUE(traced.empty());
  EXPECT_EQ(prefs->GetFloat("volume", 0), 0.5f);
}

TEST_F(PreferencesTest, SaveMovesTheCommittedWritesIntoTheDatabaseFileItself) {
  ASSERT_TRUE(prefs->SetInt("BiggestPlayLevelKey", 7));
  // Copies only the main file, as if the write-ahead log were lost.
  auto mainFileAlone = [&](const char* name) {
    std::filesystem::path copy = dir / name;
    std::filesystem::copy_file(file(), copy);
    // The copy has a new name and so no "-wal" file beside it, and SQLite reads the main file
    // alone.
    return RawDb(copy).One("SELECT value FROM preferences WHERE key = 'BiggestPlayLevelKey'");
  };
  // Only "not 7" is asked for, since the main file may lack the row or even the table, and One
  // then returns "<no row>" or an error text.
  EXPECT_NE(mainFileAlone("before.db"), "7");
  ASSERT_TRUE(prefs->Save());
  EXPECT_EQ(mainFileAlone("after.db"), "7");
}

TEST_F(PreferencesTest, WorksAsAWorldServiceTracingThroughTheWorld) {
  engine::World world;
  std::vector<std::string> lines;
  world.trace().SetListener([&](const std::string& l) { lines.push_back(l); });
  auto& p = world.AddService<Preferences>(&world.trace());
  // A subfolder keeps this store apart from the one the fixture already has open on `dir`.
  ASSERT_TRUE(p.Open(dir / "world"));
  EXPECT_EQ(world.Get<Preferences>(), &p);
  // One step moves the world to frame 1, the number the trace line must begin with.
  world.Step(1.0 / 60);
  ASSERT_TRUE(p.SetInt("HintKey", 3));
  ASSERT_EQ(lines.size(), 1u);
  // rfind with position 0 can match only at the start, so this is a starts-with check.
  EXPECT_EQ(lines[0].rfind(R"({"f":1,)", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(R"("ev":"store","key":"HintKey","value":3})"), std::string::npos) << lines[0];
}

}  // namespace
