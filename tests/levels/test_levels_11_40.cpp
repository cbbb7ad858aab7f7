// Levels 11-40 played headless, one table per kind of case.
//
// Traps: the tempting short way drags a hand into the level's trap. Turned down at the revive
// popup, the trap's own reaction ends the level (a fall with its face, or the character posed by
// the catcher, with the catcher's sound); watched, the trap breaks, the character hangs on and the
// level is won from there (the rest of a winning way, or the level's hint moves).
// Collectibles: a way up that ends on two finish rings without the item is lost; the hints
// collect it and win. Routes: the features decide how a way through their level ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/support/level_run.h"

namespace {

using level_run::Events;
using level_run::json;

using Point = std::vector<double>;
struct Move {
  Point from, to;
};

constexpr double kFirstDrag = 1.0;  // after the board is the player's: the body hangs still
constexpr double kMoveGap = 1.4;    // a drag, the 0.2 s travel onto the node and a pause
constexpr double kEndWait = 7.0;    // the last move, the win check, the fall and the verdict
// A fresh install meets the gift offer as levels 13, 18, 23... start: the back key turns it down
// 1.1 s after the load, and the board is the player's 1.3 s after it.
constexpr double kGiftBack = 1.1;
constexpr double kGiftTurnedDown = 1.3;

// When the taps and drags of a trap run come, in seconds after the drag into the trap starts. The
// revive popup opens 1 s after the hit and shows fully 0.5 s later; "no thanks" takes taps 2.5 s
// after that, the revive button at once.
struct Pace {
  double drag;        // how long each drag takes
  double noThanks;    // the decline tap
  double declineEnd;  // how long a declined run goes on after that tap
  double revive;      // the revive tap
  double onward;      // the first move after the revive tap
};
constexpr Pace kPace11To20{0.6, 5.5, 4.0, 2.6, 1.4};
constexpr Pace kPace31To40{0.6, 5.0, 5.0, 2.0, 2.0};
// Levels 21-30 tap a set time after the trap springs, `hitAfter` s into the drag.
constexpr Pace Pace21To30(double hitAfter) { return {0.5, hitAfter + 4.4, 4.0, hitAfter + 2.4, 1.5}; }

// The flower pot on the island (an ending decoration): none, left as it is, or told of the loss.
enum class Pot { None, Kept, Wilts };

struct TrapCase {
  int n;
  const char* kind;        // the trap kind the trace names
  const char* pose;        // a catcher's pose of the whole character; nullptr: the character falls
  const char* face;        // a fall's head animation once the level is lost to it
  const char* catchSound;  // a catcher's own sound as it catches, or nullptr
  Pace pace;
  Move into;               // the short way's move into the trap
  std::vector<Move> onward;  // after a revive, the rest of a winning way; empty: the hint moves
  Pot pot = Pot::None;
};

void PrintTo(const TrapCase& c, std::ostream* os) { *os << "level " << c.n << " (" << c.kind << ")"; }

// The levels' own rings (see each level's top comment). A trap met on the ring leaves the hand
// holding it after the revive, and the long way is played from there; one met on the way puts the
// hand back on its start ring, and the hints (or the whole way round) are played from the start.
// The way round in 31-40, as their hint lines draw it: the far start hand to the ring by the wall,
// the near one straight up to the first gold ring, the first over to the second.
const std::vector<Move> kWayRound{{{-2.0, -3.5}, {-3.2, -0.4}}, {{1.2, -3.5}, {1.2, 5.0}}, {{-3.2, -0.4}, {4.2, 5.0}}};
const std::vector<Move> kWayRoundMirrored{{{2.0, -3.5}, {3.2, -0.4}}, {{-1.2, -3.5}, {-1.2, 5.0}}, {{3.2, -0.4}, {-4.2, 5.0}}};

const TrapCase kTraps[] = {
    {11, "Normal", nullptr, "z-roi", nullptr, kPace11To20, {{1.2, -3.5}, {-2.4, 4.2}}, {}},
    {15, "SawBlade", nullptr, "z-roi", nullptr, kPace11To20, {{1.2, -3.5}, {-2.6, 4.4}}, {}},
    {16, "Fire", nullptr, "z-roi", nullptr, kPace11To20, {{-1.6, -3.6}, {3.0, 4.0}}, {}},
    {17, "Teacher", "z-02-1-lose", "z-roi", nullptr, kPace11To20, {{1.2, -3.5}, {-3.0, 4.4}}, {}},
    // The gate under the first gold ring: straight up to it before the lever is thrown.
    {18, "Normal", nullptr, "z-roi", nullptr, kPace11To20, {{1.2, -3.5}, {0.6, 4.3}}, {}},
    // The fire under the first gold ring: straight up to it while the lever is closed.
    {19, "Fire", nullptr, "z-roi", nullptr, kPace11To20, {{-1.2, -3.5}, {-0.6, 4.3}}, {}},
    // The beam boxes in the low gold ring.
    {20, "Lazer", nullptr, "z-roi", nullptr, kPace11To20, {{1.2, -3.5}, {-2.4, 4.2}}, {}},
    // The spider over the low gold ring: the right hand reaches it, the left then takes a gold ring.
    {21, "Spider", nullptr, "z-roi", nullptr, Pace21To30(0.6), {{1.2, -3.5}, {-3.4, 2.8}},
     {{{-2.0, -3.5}, {-3.2, -0.4}}, {{-3.4, 2.8}, {1.2, 5.0}}, {{-3.2, -0.4}, {4.2, 5.0}}}},
    // Dad behind his door by the low gold ring.
    {24, "Father", "z-02-1-lose", "z-roi", "sfx_lose_lvl8", Pace21To30(0.6), {{1.2, -3.5}, {-3.0, 3.0}},
     {{{-2.0, -3.5}, {-3.2, -0.4}}, {{-3.0, 3.0}, {1.2, 5.0}}, {{-3.2, -0.4}, {4.2, 5.0}}}},
    // The spring over the low gold ring on the right.
    {25, "Springs", nullptr, "z-roi", nullptr, Pace21To30(0.6), {{-1.2, -3.5}, {3.4, 2.8}},
     {{{2.0, -3.5}, {3.2, -0.4}}, {{3.4, 2.8}, {-1.2, 5.0}}, {{3.2, -0.4}, {-4.2, 5.0}}}},
    // An egg falling into the nest under the low gold ring meets the hand on its way.
    {27, "Eggs", nullptr, "z-roi", nullptr, Pace21To30(0.6), {{-1.2, -3.5}, {3.0, 3.0}},
     {{{2.0, -3.5}, {3.2, -0.4}}, {{-1.2, -3.5}, {-1.2, 5.0}}, {{3.2, -0.4}, {-4.2, 5.0}}}},
    // The camera sees the stone ring while it is on; broken, the climb goes on from there.
    {28, "View", "z-11-1-lose", "z-roi", nullptr, Pace21To30(0.6), {{-2.0, -3.5}, {-3.2, -0.4}},
     {{{-2.0, -3.5}, {-3.2, -0.4}}, {{1.2, -3.5}, {1.2, 5.0}}, {{-3.2, -0.4}, {4.2, 5.0}}}},
    // The night guard and his dog by the low gold ring.
    {29, "Sercurity", "z-02-1-lose", "z-roi", "sfx_lose_lvl9", Pace21To30(0.6), {{-1.2, -3.5}, {2.6, 3.0}},
     {{{2.0, -3.5}, {3.2, -0.4}}, {{2.6, 3.0}, {-1.2, 5.0}}, {{3.2, -0.4}, {-4.2, 5.0}}}},
    // The next bomb off the conveyor falls onto the hand on the low gold ring. Revived, the hand
    // goes back down to its start ring (the way up from the low ring passes under the belt's
    // start, where the next bomb comes in) and the hints are played.
    {30, "Boom", nullptr, "z-lose3", nullptr, Pace21To30(2.3), {{-1.2, -3.5}, {3.55, 2.9}},
     {{{3.55, 2.9}, {-1.2, -3.5}}, {{2.0, -3.5}, {3.2, -0.4}}, {{-1.2, -3.5}, {-1.2, 5.0}}, {{3.2, -0.4}, {-4.2, 5.0}}}},
    // The near start hand dragged to the decoy ring reaches through the trap. The shock's fall
    // alone leaves the ending decorations as they are.
    {31, "Normal2", nullptr, "z-roi", nullptr, kPace31To40, {{1.2, -3.5}, {4.0, -1.0}}, kWayRound, Pot::Kept},
    {32, "Police", "z-02-1-lose", "z-roi", nullptr, kPace31To40, {{1.2, -3.5}, {4.0, -1.0}}, kWayRound},
    {35, "Hive", nullptr, "z-roi", nullptr, kPace31To40, {{-1.2, -3.5}, {-4.0, -1.0}}, kWayRoundMirrored, Pot::Wilts},
    // Straight up from the right start ring, into the native before the stone has fallen.
    {36, "Native", "z-12-1-lose", "z-roi", nullptr, kPace31To40, {{1.2, -3.5}, {1.0, -1.2}}, kWayRound},
    {37, "Police2", "z-10-1-lose", "z-roi", "sfx_lose_lvl108", kPace31To40, {{-1.2, -3.5}, {-4.0, -1.0}},
     kWayRoundMirrored},
    {38, "Boxing", nullptr, "z-roi", nullptr, kPace31To40, {{-1.2, -3.5}, {-4.0, -1.0}}, kWayRoundMirrored},
};

// A collectible and a way up that ends on two finish rings without it.
struct ItemCase {
  int n;
  const char* kind;
  std::vector<Move> missing;
};

void PrintTo(const ItemCase& c, std::ostream* os) { *os << "level " << c.n << " (" << c.kind << ")"; }

const ItemCase kItems[] = {
    {12, "CoinGroup", {{{2.0, -3.5}, {-4.4, 3.8}}, {{-1.2, -3.5}, {-0.6, 5.0}}}},
    {13, "Normal", {{{-1.2, -3.5}, {2.8, 4.4}}, {{2.0, -3.5}, {-4.2, 5.0}}}},
    {14, "StarGroup", {{{-1.6, -3.6}, {4.4, 3.2}}, {{1.6, -3.6}, {0.4, 5.0}}}},
    // The right-hand way up misses the gift.
    {20, "Normal", {{{1.2, -3.5}, {3.8, -0.6}}, {{-2.0, -3.5}, {0.6, 5.0}}, {{3.8, -0.6}, {3.6, 5.0}}}},
};

// A route through a level: drags at seconds after the board is the player's, and how it ends.
struct TimedMove {
  double at;
  Move move;
};
struct Route {
  const char* name;
  int n;
  std::vector<TimedMove> moves;
  const char* outcome;  // the first level line after the load
  const char* feature;  // a feature line's "what" the run writes, or nullptr
  const char* trap;     // a trap line's "what" the run writes, or nullptr
  const char* sound;    // a sound the run plays, or nullptr
};

void PrintTo(const Route& r, std::ostream* os) { *os << r.name; }

// The balloon rises from the load on, 1 unit a second from y -2; the lift car leaves its top
// (y 2) 0.2 s after the load and goes down at 1 unit a second. A drag ends 0.6 s after it starts.
double BalloonY(double at) { return -2.0 + at + 0.6; }
double LiftY(double at) { return 2.0 - (at + 0.6 - 0.2); }

const Route kRoutes[] = {
    // The ray untouched, its wall stops the swing along the left: the character drops away.
    {"RayUntouchedTheWallStopsTheSwing", 33,
     {{1.0, {{-2.0, -3.5}, {-3.2, -0.4}}}, {2.4, {{1.2, -3.5}, {1.2, 5.0}}}, {3.8, {{-3.2, -0.4}, {4.2, 5.0}}}}, "lose",
     nullptr, nullptr, nullptr},
    // The lever on the way to the wall ring drops the stone: the native is knocked out and the
    // reach straight up passes his ledge.
    {"TheLeverDropsTheStoneOnTheNative", 36,
     {{1.0, {{-2.0, -3.5}, {-3.2, -0.4}}}, {2.4, {{1.2, -3.5}, {1.2, 5.0}}}, {3.8, {{-3.2, -0.4}, {4.2, 5.0}}}}, "win",
     "switch_open", "stone", "sfx_136_Native"},
    // The same lever on the finale's mirrored board.
    {"TheFinaleWonByTheLeverAndTheStone", 40,
     {{1.0, {{2.0, -3.5}, {3.2, -0.4}}}, {2.4, {{-1.2, -3.5}, {-1.2, 5.0}}}, {3.8, {{3.2, -0.4}, {-4.2, 5.0}}}}, "win",
     "switch_open", "stone", nullptr},
    {"RiddenUpAndLetGoInTimeTheBalloonWins", 34,
     {{1.0, {{1.2, -3.5}, {3.2, BalloonY(1.0)}}}, {2.6, {{-2.0, -3.5}, {-1.0, 5.0}}},
      {4.0, {{3.2, BalloonY(3.4)}, {-3.8, 5.0}}}},
     "win", nullptr, nullptr, nullptr},
    // Still on the balloon when it stops at the top, the hand lets go and the character falls.
    {"StillOnTheBalloonAtTheTopLoses", 34,
     {{1.0, {{1.2, -3.5}, {3.2, BalloonY(1.0)}}}, {2.6, {{-2.0, -3.5}, {-1.0, 5.0}}}}, "lose", "balloon_end", nullptr,
     nullptr},
    // Nobody on the balloon when it stops, and no finish ring held: lost.
    {"TheBalloonLeftAloneLoses", 34, {}, "lose", "balloon_end", nullptr, nullptr},
    // The flower pot blooms on the win, and wilts when a drop loses.
    {"TheLiftRiddenUpWinsAndThePotBlooms", 39,
     {{1.0, {{-1.2, -3.5}, {-3.4, LiftY(1.0)}}}, {2.4, {{2.0, -3.5}, {1.0, 5.0}}}, {3.8, {{-3.4, LiftY(3.2)}, {3.8, 5.0}}}},
     "win", "end_win", nullptr, nullptr},
    {"ADropLosesAndThePotWilts", 39, {{1.0, {{2.0, -3.5}, {2.0, -1.0}}}}, "lose", "end_lose", nullptr, nullptr},
};

// --- reading a trace ---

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

bool Wrote(const std::vector<json>& lines, const std::string& ev, const std::string& what) {
  return TimeOf(lines, ev, what) >= 0;
}

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// An animation set at or after `after` on an object whose path ends with `objSuffix`, whose name
// starts with `prefix` and, when given, ends with `suffix`.
bool AnimatedAfter(const std::vector<json>& lines, double after, const std::string& objSuffix, const std::string& prefix,
                   const std::string& suffix = "") {
  for (const auto& l : Events(lines, "anim")) {
    const std::string obj = l["obj"], name = l["name"];
    if (l["rt"].get<double>() >= after && EndsWith(obj, objSuffix) && name.rfind(prefix, 0) == 0 && EndsWith(name, suffix))
      return true;
  }
  return false;
}

bool PlayedAfter(const std::vector<json>& lines, double after, const std::string& name) {
  for (const auto& l : Events(lines, "sound"))
    if (l["name"] == name && l["played"] == true && l["rt"].get<double>() >= after) return true;
  return false;
}

bool Collected(const std::vector<json>& lines, const char* kind) {
  auto items = Events(lines, "item");
  return std::any_of(items.begin(), items.end(), [kind](const json& l) { return l["kind"] == kind; });
}

// --- playing ---

json Drag(double at, const Move& m, double duration) {
  return {{"at", at}, {"do", "drag"}, {"from", m.from}, {"to", m.to}, {"duration", duration}};
}

// A fresh install started on a level, its gift offer turned down, played on a script whose times
// are counted from the moment the board is the player's.
class LevelRun : public level_run::LevelRunTest {
 protected:
  static bool OffersGift(int level) { return (level + 2) % 5 == 0; }

  // The level's load line. Every run of a level loads it alike and at the same moment, so one
  // scriptless run per level and process serves every case.
  const json& Load(int level) {
    static std::map<int, json> loads;
    auto it = loads.find(level);
    if (it == loads.end()) it = loads.emplace(level, LoadLine(level)).first;
    return it->second;
  }
  // When the board takes input, on the run's clock.
  double BoardFrom(int level) { return Load(level).value("rt", 0.0) + (OffersGift(level) ? kGiftTurnedDown : 0.0); }
  // Plays `actions` (times from BoardFrom) until `until` seconds after the board was the player's.
  std::vector<json> Play(int level, const json& actions, double until, const char* ads) {
    const double board = BoardFrom(level);
    json script = json::array();
    if (OffersGift(level)) script.push_back({{"at", board - kGiftTurnedDown + kGiftBack}, {"do", "back"}});
    for (json a : actions) {
      a["at"] = board + a["at"].get<double>();
      script.push_back(std::move(a));
    }
    app::Options o = Base(level);
    o.ads = ads;
    o.seconds = board + until;
    return level_run::Parse(RunText(o, script));
  }
  // The hint moves of the level's load line.
  std::vector<Move> Hints(int level) {
    std::vector<Move> moves;
    for (const auto& hint : Load(level)["hints"]) moves.push_back({hint.front().get<Point>(), hint.back().get<Point>()});
    return moves;
  }
  // `moves` one after another from `from`, each `duration` long; the time the level has surely
  // been decided by.
  static double AddMoves(json& actions, const std::vector<Move>& moves, double from, double duration) {
    double at = from;
    for (const Move& m : moves) {
      actions.push_back(Drag(at, m, duration));
      at += kMoveGap;
    }
    return at + kEndWait;
  }
};

class TrapLevels : public LevelRun, public ::testing::WithParamInterface<TrapCase> {};

TEST_P(TrapLevels, TheShortWayIntoTheTrapLosesWithItsReactionWhenTheReviveIsDeclined) {
  const TrapCase& c = GetParam();
  const Pace& p = c.pace;
  json actions = json::array({Drag(kFirstDrag, c.into, p.drag),
                              {{"at", kFirstDrag + p.noThanks}, {"do", "click"}, {"target", "PopupRevive/btnNoThanks"}}});
  auto lines = Play(c.n, actions, kFirstDrag + p.noThanks + p.declineEnd, "decline");

  EXPECT_EQ(TrapSteps(lines, c.kind), (std::vector<std::string>{"sprung", "revive_offered", "lost"}));
  EXPECT_EQ(Outcomes(lines), std::vector<std::string>{"lose"});
  const double sprung = TimeOf(lines, "trap", "sprung"), lost = TimeOf(lines, "trap", "lost");
  ASSERT_GT(sprung, BoardFrom(c.n) + kFirstDrag) << "the hand met the trap on its way, not before the drag";
  // Every trap loss ends on the fail sound; a catcher is heard as it catches.
  EXPECT_TRUE(PlayedAfter(lines, lost, "sfx_fail_sound"));
  if (c.catchSound) {
    EXPECT_TRUE(PlayedAfter(lines, sprung, c.catchSound)) << c.catchSound;
  }
  if (c.pose) {
    // Caught: the character is posed whole, hands still on their rings, and never falls.
    EXPECT_TRUE(AnimatedAfter(lines, sprung, "Player/anim", c.pose)) << "pose " << c.pose;
    EXPECT_FALSE(AnimatedAfter(lines, lost, "character/head", "z-roi"));
  } else {
    // The fall: the hands let go and the head shows it; no catcher's pose.
    EXPECT_TRUE(AnimatedAfter(lines, lost, "character/head", c.face)) << "face " << c.face;
    EXPECT_FALSE(AnimatedAfter(lines, 0, "Player/anim", "z-", "-1-lose"));
  }
  if (c.pot != Pot::None) {
    EXPECT_EQ(Wrote(lines, "feature", "end_lose"), c.pot == Pot::Wilts);
  }
}

TEST_P(TrapLevels, AWatchedReviveBreaksTheTrapAndTheLevelIsWonFromThere) {
  const TrapCase& c = GetParam();
  const Pace& p = c.pace;
  json actions = json::array({Drag(kFirstDrag, c.into, p.drag),
                              {{"at", kFirstDrag + p.revive}, {"do", "click"}, {"target", "PopupRevive/btnRevive"}}});
  const double until = AddMoves(actions, c.onward.empty() ? Hints(c.n) : c.onward, kFirstDrag + p.revive + p.onward, p.drag);
  auto lines = Play(c.n, actions, until, "reward");

  EXPECT_EQ(TrapSteps(lines, c.kind), (std::vector<std::string>{"sprung", "revive_offered", "revived", "broken"}));
  EXPECT_EQ(Outcomes(lines), std::vector<std::string>{"win"});
}

class ItemLevels : public LevelRun, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(ItemLevels, AWayUpThatMissesTheCollectibleIsLostAndTheHintsCollectItAndWin) {
  const ItemCase& c = GetParam();
  const json& load = Load(c.n);
  ASSERT_TRUE(load.contains("items")) << load.dump();
  ASSERT_FALSE(load["items"].empty());
  constexpr double kDrag = 0.6;
  {
    SCOPED_TRACE("the way that misses it");
    json actions = json::array();
    const double until = AddMoves(actions, c.missing, kFirstDrag, kDrag);
    auto lines = Play(c.n, actions, until, "nofill");
    EXPECT_FALSE(Collected(lines, c.kind));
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
    const double until = AddMoves(actions, Hints(c.n), kFirstDrag, kDrag);
    auto lines = Play(c.n, actions, until, "nofill");
    EXPECT_TRUE(Collected(lines, c.kind));
    EXPECT_EQ(Outcomes(lines), std::vector<std::string>{"win"});
  }
}

class Routes : public LevelRun, public ::testing::WithParamInterface<Route> {};

TEST_P(Routes, EndsAsTheLevelSays) {
  const Route& r = GetParam();
  json actions = json::array();
  double last = 0;
  for (const TimedMove& m : r.moves) {
    actions.push_back(Drag(m.at, m.move, 0.6));
    last = m.at;
  }
  auto lines = Play(r.n, actions, std::max(last, 7.0) + 5.0, "decline");

  auto outcomes = Outcomes(lines);
  ASSERT_FALSE(outcomes.empty()) << "the level was never decided";
  EXPECT_EQ(outcomes.front(), r.outcome);
  if (r.feature) {
    EXPECT_TRUE(Wrote(lines, "feature", r.feature)) << r.feature;
  }
  if (r.trap) {
    EXPECT_TRUE(Wrote(lines, "trap", r.trap)) << r.trap;
  }
  if (r.sound) {
    EXPECT_TRUE(PlayedAfter(lines, 0, r.sound)) << r.sound;
  }
}

std::string LevelName(int n) { return "Level" + std::to_string(n); }

INSTANTIATE_TEST_SUITE_P(Levels, TrapLevels, ::testing::ValuesIn(kTraps),
                         [](const ::testing::TestParamInfo<TrapCase>& p) { return LevelName(p.param.n); });
INSTANTIATE_TEST_SUITE_P(Levels, ItemLevels, ::testing::ValuesIn(kItems),
                         [](const ::testing::TestParamInfo<ItemCase>& p) { return LevelName(p.param.n); });
INSTANTIATE_TEST_SUITE_P(Levels, Routes, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<Route>& p) { return std::string(p.param.name); });

}  // namespace
