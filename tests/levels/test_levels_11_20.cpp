// Levels 11-20 played headless: each level's element is the point of its puzzle. One table holds
// the levels; for a trap, the tempting short way drags a hand into it, and the run is lost with
// that trap's reaction when the revive is turned down, or revived, the trap broken, and won by
// the hint moves when the ad is watched. For a collectible, the way that misses it ends on two
// finish rings and is lost, and the hints collect it and win.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/level_run.h"

namespace {

using level_run::Events;
using nlohmann::json;

constexpr double kFirstDrag = 1.0;  // after the load: the body hangs still
constexpr double kDragTime = 0.6;
constexpr double kMoveGap = 1.4;    // a drag, the 0.2 s travel onto the node and a pause
constexpr double kEndWait = 7.0;    // the last move, the win check, the fall and the verdict
// The popup opens 1 s after the hit and shows fully 0.5 s later; "no thanks" takes taps 2.5 s
// after that, the revive button at once.
constexpr double kDeclineAfterDrag = 5.5;
constexpr double kReviveAfterDrag = 2.6;
// A fresh install meets the gift offer as levels 13 and 18 start: the back key turns it down.
constexpr double kGiftBack = 1.1;
constexpr double kGiftTurnedDown = 1.3;

using Point = std::vector<double>;
struct Move {
  Point from, to;
};

struct LevelCase {
  int n;
  const char* element;
  // A trap: the kind the trace names, the pose a catching kind gives the character (none: the
  // character falls), and the short way's move into it.
  const char* trapKind = nullptr;
  const char* pose = nullptr;
  std::optional<Move> intoTrap;
  // A collectible: its kind and a way up that ends on two finish rings without it.
  const char* itemKind = nullptr;
  std::vector<Move> missingItem;
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level " << c.n << " (" << c.element << ")"; }

const std::vector<LevelCase>& Cases() {
  static const std::vector<LevelCase> cases = {
      {11, "spikes", "Normal", nullptr, Move{{1.2, -3.5}, {-2.4, 4.2}}, nullptr, {}},
      {12, "coin group", nullptr, nullptr, std::nullopt, "CoinGroup",
       {{{2.0, -3.5}, {-4.4, 3.8}}, {{-1.2, -3.5}, {-0.6, 5.0}}}},
      {13, "gift", nullptr, nullptr, std::nullopt, "Normal", {{{-1.2, -3.5}, {2.8, 4.4}}, {{2.0, -3.5}, {-4.2, 5.0}}}},
      {14, "star group", nullptr, nullptr, std::nullopt, "StarGroup",
       {{{-1.6, -3.6}, {4.4, 3.2}}, {{1.6, -3.6}, {0.4, 5.0}}}},
      {15, "saw blade", "SawBlade", nullptr, Move{{1.2, -3.5}, {-2.6, 4.4}}, nullptr, {}},
      {16, "fire", "Fire", nullptr, Move{{-1.6, -3.6}, {3.0, 4.0}}, nullptr, {}},
      {17, "teacher", "Teacher", "z-02-1-lose", Move{{1.2, -3.5}, {-3.0, 4.4}}, nullptr, {}},
      // The gate under the first gold ring: straight up to it before the lever is thrown.
      {18, "lever gate", "Normal", nullptr, Move{{1.2, -3.5}, {0.6, 4.3}}, nullptr, {}},
      // The fire under the first gold ring: straight up to it while the lever is closed.
      {19, "on/off fire", "Fire", nullptr, Move{{-1.2, -3.5}, {-0.6, 4.3}}, nullptr, {}},
      // The beam boxes in the low gold ring; the right-hand way up misses the gift.
      {20, "laser and gift", "Lazer", nullptr, Move{{1.2, -3.5}, {-2.4, 4.2}}, "Normal",
       {{{1.2, -3.5}, {3.8, -0.6}}, {{-2.0, -3.5}, {0.6, 5.0}}, {{3.8, -0.6}, {3.6, 5.0}}}},
  };
  return cases;
}

// The table's rows that have a trap, or a collectible.
std::vector<LevelCase> Rows(bool (*keep)(const LevelCase&)) {
  std::vector<LevelCase> rows;
  for (const LevelCase& c : Cases())
    if (keep(c)) rows.push_back(c);
  return rows;
}

class Levels11To20 : public level_run::LevelRunTest, public ::testing::WithParamInterface<LevelCase> {
 protected:
  static bool OffersGift(int level) { return (level + 2) % 5 == 0; }

  // The level's load line, its time moved on past the gift offer where there is one.
  json Load(int n) {
    json load = LoadLine(n);
    loadTime_ = load.value("rt", 0.0);
    start_ = loadTime_ + (OffersGift(n) ? kGiftTurnedDown : 0.0);
    return load;
  }
  double At(double seconds) const { return start_ + seconds; }

  std::vector<json> Play(int n, json actions, const char* ads) {
    if (OffersGift(n)) actions.insert(actions.begin(), json{{"at", loadTime_ + kGiftBack}, {"do", "back"}});
    app::Options o = Base(n);
    o.ads = ads;
    return level_run::Parse(RunText(o, actions));
  }
  static json Drag(double at, const Point& from, const Point& to) {
    return {{"at", at}, {"do", "drag"}, {"from", from}, {"to", to}, {"duration", kDragTime}};
  }
  // One drag per hint line from `from` on, then a quit when the level has surely been decided.
  void AddHints(json& actions, const json& load, double from) const {
    double at = from;
    for (const auto& hint : load["hints"]) {
      actions.push_back(Drag(At(at), hint.front().get<Point>(), hint.back().get<Point>()));
      at += kMoveGap;
    }
    actions.push_back({{"at", At(at + kEndWait)}, {"do", "quit"}});
  }

  double loadTime_ = 0, start_ = 0;
};

std::vector<std::string> Outcomes(const std::vector<json>& lines) {
  std::vector<std::string> out;
  for (const auto& l : Events(lines, "level"))
    if (l["what"] != "load") out.push_back(l["what"]);
  return out;
}

std::vector<std::string> TrapSteps(const std::vector<json>& lines, const char* kind) {
  std::vector<std::string> what;
  for (const auto& l : Events(lines, "trap")) {
    EXPECT_EQ(l["kind"], kind) << l.dump();
    what.push_back(l["what"]);
  }
  return what;
}

double TimeOf(const std::vector<json>& lines, const std::string& ev, const std::string& what) {
  for (const auto& l : Events(lines, ev))
    if (l["what"] == what) return l["rt"];
  return -1;
}

// Animations set after `after` whose object path ends with `objSuffix` and whose name starts
// with `prefix`.
bool AnimatedAfter(const std::vector<json>& lines, double after, const std::string& objSuffix,
                   const std::string& prefix) {
  for (const auto& l : Events(lines, "anim")) {
    const std::string obj = l["obj"], name = l["name"];
    if (l["rt"].get<double>() < after || name.rfind(prefix, 0) != 0) continue;
    if (obj.size() >= objSuffix.size() && obj.compare(obj.size() - objSuffix.size(), objSuffix.size(), objSuffix) == 0)
      return true;
  }
  return false;
}

bool Collected(const std::vector<json>& lines, const char* kind) {
  auto items = Events(lines, "item");
  return std::any_of(items.begin(), items.end(), [kind](const json& l) { return l["kind"] == kind; });
}

class TrapLevels11To20 : public Levels11To20 {};
class ItemLevel : public Levels11To20 {};

TEST_P(TrapLevels11To20, TheShortWayIntoTheTrapLosesWithItsReactionWhenTheReviveIsDeclined) {
  const LevelCase& c = GetParam();
  json load = Load(c.n);
  ASSERT_TRUE(load.contains("traps")) << load.dump();
  json actions = json::array({Drag(At(kFirstDrag), c.intoTrap->from, c.intoTrap->to),
                              {{"at", At(kFirstDrag + kDeclineAfterDrag)}, {"do", "click"}, {"target", "PopupRevive/btnNoThanks"}},
                              {{"at", At(kFirstDrag + kDeclineAfterDrag + 4.0)}, {"do", "quit"}}});
  auto lines = Play(c.n, actions, "decline");

  EXPECT_EQ(TrapSteps(lines, c.trapKind), (std::vector<std::string>{"sprung", "revive_offered", "lost"}));
  EXPECT_EQ(Outcomes(lines), std::vector<std::string>{"lose"});
  const double sprung = TimeOf(lines, "trap", "sprung"), lost = TimeOf(lines, "trap", "lost");
  ASSERT_GT(sprung, At(kFirstDrag)) << "the hand met the trap on its way to the ring";
  if (c.pose) {
    // A catching kind poses the whole figure as it springs.
    EXPECT_TRUE(AnimatedAfter(lines, sprung, "Player/anim", c.pose));
  } else {
    // A falling kind: the hands let go and the face falls once the trap hands the loss over.
    EXPECT_TRUE(AnimatedAfter(lines, lost, "character/head", "z-roi"));
  }
}

TEST_P(TrapLevels11To20, AWatchedReviveBreaksTheTrapAndTheHintsThenWin) {
  const LevelCase& c = GetParam();
  json load = Load(c.n);
  ASSERT_TRUE(load.contains("hints")) << load.dump();
  json actions = json::array({Drag(At(kFirstDrag), c.intoTrap->from, c.intoTrap->to),
                              {{"at", At(kFirstDrag + kReviveAfterDrag)}, {"do", "click"}, {"target", "PopupRevive/btnRevive"}}});
  // The revived hand is back on its start ring: the whole solution from there.
  AddHints(actions, load, kFirstDrag + kReviveAfterDrag + 1.4);
  auto lines = Play(c.n, actions, "reward");

  EXPECT_EQ(TrapSteps(lines, c.trapKind), (std::vector<std::string>{"sprung", "revive_offered", "revived", "broken"}));
  EXPECT_EQ(Outcomes(lines), std::vector<std::string>{"win"});
}

TEST_P(ItemLevel, AWayUpThatMissesTheCollectibleIsLostAndTheHintsCollectItAndWin) {
  const LevelCase& c = GetParam();
  json load = Load(c.n);
  ASSERT_TRUE(load.contains("items")) << load.dump();
  ASSERT_FALSE(load["items"].empty());

  {
    SCOPED_TRACE("the way that misses it");
    json actions = json::array();
    double at = kFirstDrag;
    for (const Move& m : c.missingItem) {
      actions.push_back(Drag(At(at), m.from, m.to));
      at += kMoveGap;
    }
    actions.push_back({{"at", At(at + kEndWait)}, {"do", "quit"}});
    auto lines = Play(c.n, actions, "nofill");
    EXPECT_FALSE(Collected(lines, c.itemKind));
    EXPECT_TRUE(Events(lines, "trap").empty()) << "the way misses the traps too: only the item decides";
    // Both hands reached two finish rings, the win check ran, and the missing item lost it.
    auto outcomes = Outcomes(lines);
    ASSERT_FALSE(outcomes.empty());
    EXPECT_EQ(outcomes.front(), "lose");
    auto state = Events(lines, "state");
    ASSERT_FALSE(state.empty());
    EXPECT_NE(state.back()["BiggestPlayLevel"], c.n + 1);
  }
  {
    SCOPED_TRACE("the hints");
    json actions = json::array();
    AddHints(actions, load, kFirstDrag);
    auto lines = Play(c.n, actions, "nofill");
    EXPECT_TRUE(Collected(lines, c.itemKind));
    EXPECT_EQ(Outcomes(lines), std::vector<std::string>{"win"});
  }
}

std::string CaseName(const ::testing::TestParamInfo<LevelCase>& p) { return "Level" + std::to_string(p.param.n); }

INSTANTIATE_TEST_SUITE_P(Levels, TrapLevels11To20, ::testing::ValuesIn(Rows([](const LevelCase& c) { return c.trapKind != nullptr; })),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Levels, ItemLevel, ::testing::ValuesIn(Rows([](const LevelCase& c) { return c.itemKind != nullptr; })),
                         CaseName);

}  // namespace
