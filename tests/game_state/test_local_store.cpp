/*
 * Checks LocalStore's typed accessors against the raw values kept in `prefs`. Some tests write
 * through an accessor and read the key, others plant a raw value, often a bad one, and read it
 * through the accessor. Key spellings, stored encodings and fallbacks are thus pinned together, so
 * changing one of them changes how existing saves read.
 */
#include "game/state/local_store.h"

#include <climits>

#include "state_fixture.h"

namespace {

using LocalStoreTest = StateTest;

TEST_F(LocalStoreTest, FreshStoreReadsTheDefaults) {
  EXPECT_TRUE(LocalStore::SoundEnable());
  EXPECT_TRUE(LocalStore::MusicEnable());
  EXPECT_TRUE(LocalStore::VibrateEnable());
  EXPECT_FALSE(LocalStore::IsWinAll());
  EXPECT_EQ(LocalStore::BiggestPlayLevel(), 1);
  EXPECT_EQ(LocalStore::Coin(), 0);
  EXPECT_EQ(LocalStore::Hint(), 0);
  EXPECT_EQ(LocalStore::GetHandTypeActive(), std::vector<HandType>{HandType::Normal});
  EXPECT_EQ(LocalStore::GetThemeType(), ThemeType::None);
}

// The first read must come before CurrentLevel is written: 9 is borrowed from the biggest level,
// and once 4 is stored under its own key that value wins.
TEST_F(LocalStoreTest, CurrentLevelDefaultsToTheStoredBiggestLevel) {
  LocalStore::BiggestPlayLevel(9);
  EXPECT_EQ(LocalStore::CurrentLevel(), 9);
  LocalStore::CurrentLevel(4);
  EXPECT_EQ(LocalStore::CurrentLevel(), 4);
  EXPECT_EQ(prefs->GetInt("CurrentLevelKey", -1), 4);  // the key's spelling differs from its field
}

// Flags are stored as ints and compared with 1, not tested for nonzero, so 2 and -1 read as false.
TEST_F(LocalStoreTest, OnlyAStoredOneReadsAsTrue) {
  const std::pair<int, bool> cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
  for (auto [stored, want] : cases) {
    prefs->SetInt("SoundKey", stored);
    EXPECT_EQ(LocalStore::SoundEnable(), want) << stored;
  }
  LocalStore::IsWinAll(true);
  EXPECT_EQ(prefs->GetInt("WinAllKey", 0), 1);
}

struct ListCase {
  const char* text;
  std::vector<int> list;
};

// The dash only separates, so "-4" is an empty piece and 4. A piece counts only if all of it is a
// number that fits: "12a-5" loses 12a entirely, and " 1-2" loses its first piece to the space.
// Duplicates stay, and a text with no valid piece gives {0}.
TEST_F(LocalStoreTest, OwnedListDecodingKeepsEveryValidNumberInOrder) {
  const ListCase cases[] = {
      {"", {0}},           {"0", {0}},          {"0-3-7", {0, 3, 7}}, {"0-3-3", {0, 3, 3}},
      {"0--3", {0, 3}},    {"0-x", {0}},        {"x", {0}},           {"-", {0}},
      {"0-3-", {0, 3}},    {"-4", {4}},         {"12a-5", {5}},       {"99999999999-2", {2}},
      {" 1-2", {2}},
  };
  for (const auto& c : cases) EXPECT_EQ(LocalStore::DecodeList(c.text), c.list) << '"' << c.text << '"';
}

TEST_F(LocalStoreTest, OwnedListEncodingIsCanonical) {
  EXPECT_EQ(LocalStore::EncodeList({0, 3, 7}), "0-3-7");
  EXPECT_EQ(LocalStore::EncodeList({0}), "0");
  // An empty list does not survive a round trip: it encodes to "", which decodes to {0}.
  EXPECT_EQ(LocalStore::EncodeList({}), "");
  LocalStore::SetHatTypeActive({Hat(0), Hat(12), Hat(30)});
  EXPECT_EQ(prefs->GetString("LS_HatType_Active", ""), "0-12-30");
  EXPECT_EQ(LocalStore::GetHatTypeActive(), (std::vector<HatType>{Hat(0), Hat(12), Hat(30)}));
}

TEST_F(LocalStoreTest, AMalformedStoredListNeverCrashesAndReadsItsValidNumbers) {
  // The pieces are 0, empty, 4, x and 2; the valid ones give 0, 4, 2 in stored order, not sorted.
  prefs->SetString("LS_HandType_Active", "0--4-x-2");
  EXPECT_EQ(LocalStore::GetHandTypeActive(), (std::vector<HandType>{HandType::Normal, HandType::Hulk, HandType::Batman}));
}

TEST_F(LocalStoreTest, AValueOfTheWrongTypeReadsAsTheDefault) {
  prefs->SetString("CoinKey", "lots");
  EXPECT_EQ(LocalStore::Coin(), 0);
  prefs->SetInt("LS_ArmsType_Active", 5);
  EXPECT_EQ(LocalStore::GetArmsTypeActive(), std::vector<ArmsType>{ArmsType::Normal});
}

}  // namespace

namespace {

// The chosen skin of each kind, as the game reads it back.
struct ChosenCase {
  const char* key;
  // A plain function pointer, which captureless lambdas convert to, lets one table cover four enum
  // types.
  int (*read)();
  int count;
};

const ChosenCase kChosen[] = {
    {"LS_HandType", [] { return static_cast<int>(LocalStore::GetHandType()); }, kHandTypeCount},
    {"LS_HatType", [] { return static_cast<int>(LocalStore::GetHatType()); }, kHatTypeCount},
    {"LS_ArmsType", [] { return static_cast<int>(LocalStore::GetArmsType()); }, kArmsTypeCount},
    {"LS_ThemeType", [] { return static_cast<int>(LocalStore::GetThemeType()); }, kThemeTypeCount},
};

TEST_F(LocalStoreTest, AStoredSkinNamingNoMemberReadsAsTheDefault) {
  for (const ChosenCase& c : kChosen) {
    // The last member and an ordinary one must come back unchanged.
    for (int stored : {c.count - 1, 1}) {
      prefs->SetInt(c.key, stored);
      EXPECT_EQ(c.read(), stored) << c.key;
    }
    // Valid values run from 0 to count - 1, so `count` itself is the first one refused.
    for (int bad : {-1, c.count, INT_MAX, INT_MIN}) {
      prefs->SetInt(c.key, bad);
      EXPECT_EQ(c.read(), 0) << c.key << " = " << bad;
    }
  }
}

}  // namespace
