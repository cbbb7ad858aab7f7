// Levels 31-40 played headless. The traps they teach, each in its own level: a hand dragged to the
// near ring (or up past the native) reaches through the trap. Turned down at the revive popup, the
// trap's own reaction ends the level (a fall with the "z-roi" face, or the character posed by the
// catcher); a watched revive breaks the trap and the level's hint moves then win it. Then the
// features, one table of routes: the ray's wall, the native's stone, the balloon and the lift.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/level_run.h"

namespace {

using level_run::json;

enum class Reaction { Fall, Posed };
// The flower pot on the island (an ending decoration): none, left as it is, or told of the loss.
enum class Pot { None, Kept, Wilts };

struct TrapLevel {
  int n;
  const char* kind;      // the trace's trap kind
  Reaction reaction;
  bool mirrored;         // the decoy ring and the way round are on the other side
  const char* sound;     // a sound the catch plays, or nullptr
  Pot pot = Pot::None;
  std::vector<double> to = {4.0, -1.0};  // where the near start hand is dragged (plain layout)
};

void PrintTo(const TrapLevel& c, std::ostream* os) { *os << "level " << c.n << " (" << c.kind << ")"; }

const TrapLevel kTrapLevels[] = {
    // The shock's fall alone leaves the ending decorations as they are.
    {31, "Normal2", Reaction::Fall, false, nullptr, Pot::Kept},
    {32, "Police", Reaction::Posed, false, nullptr},
    {35, "Hive", Reaction::Fall, true, nullptr, Pot::Wilts},
    {37, "Police2", Reaction::Posed, true, "sfx_lose_lvl108"},
    {38, "Boxing", Reaction::Fall, true, nullptr},
    // Straight up from the right start ring, into the native before the stone has fallen.
    {36, "Native", Reaction::Posed, false, nullptr, Pot::None, {1.0, -1.2}},
};

constexpr double kGiftBack = 1.1;        // after the load: the back key turns the gift offer down
constexpr double kGiftTurnedDown = 1.3;  // after the load: the board is the player's again

// A fresh install started on a level of the range, with its gift offer turned down.
class RangeRun : public level_run::LevelRunTest {
 protected:
  static bool OffersGift(int level) { return (level + 2) % 5 == 0; }

  // When the board takes input after the load (a gift offer first turned down), from a run
  // without a script.
  double BoardFrom(int level) {
    const double loaded = LoadLine(level).value("rt", 0.0);
    return loaded + (OffersGift(level) ? kGiftTurnedDown : 0.0);
  }
  std::vector<json> Play(int level, json actions, double boardFrom, double until, const char* ads) {
    if (OffersGift(level)) actions.insert(actions.begin(), json{{"at", boardFrom - kGiftTurnedDown + kGiftBack}, {"do", "back"}});
    app::Options o = Base(level);
    o.ads = ads;
    o.seconds = until;
    return level_run::Parse(RunText(o, actions));
  }
  static std::vector<std::string> Outcomes(const std::vector<json>& lines) {
    std::vector<std::string> out;
    for (const auto& l : level_run::Events(lines, "level"))
      if (l["what"] != "load") out.push_back(l["what"]);
    return out;
  }
  static bool Played(const std::vector<json>& lines, const std::string& sound) {
    for (const auto& l : level_run::Events(lines, "sound"))
      if (l["name"] == sound) return true;
    return false;
  }
};

class TrapLevels31To40 : public RangeRun, public ::testing::WithParamInterface<TrapLevel> {
 protected:
  // x of a point on the plain layout, mirrored for the levels laid out the other way round.
  static double X(const TrapLevel& c, double x) { return c.mirrored ? -x : x; }
  // The start hand nearest the decoy ring, dragged to it through the trap.
  static json IntoTheTrap(const TrapLevel& c, double at) {
    return {{"at", at}, {"do", "drag"}, {"from", {X(c, 1.2), -3.5}}, {"to", {X(c, c.to[0]), c.to[1]}}, {"duration", 0.6}};
  }
  static std::vector<std::string> TrapSteps(const std::vector<json>& lines, const char* kind) {
    std::vector<std::string> what;
    for (const auto& l : level_run::Events(lines, "trap")) {
      EXPECT_EQ(l["kind"], kind) << l.dump();
      what.push_back(l["what"]);
    }
    return what;
  }
};

TEST_P(TrapLevels31To40, ReachingThroughTheTrapLosesWhenTheReviveIsTurnedDown) {
  const TrapLevel& c = GetParam();
  const double start = BoardFrom(c.n) + 1.0;
  json actions = json::array({IntoTheTrap(c, start),
                              {{"at", start + 5.0}, {"do", "click"}, {"target", "PopupRevive/btnNoThanks"}}});
  auto lines = Play(c.n, actions, start - 1.0, start + 10, "decline");

  EXPECT_EQ(TrapSteps(lines, c.kind), (std::vector<std::string>{"sprung", "revive_offered", "lost"}));
  ASSERT_FALSE(Outcomes(lines).empty());
  EXPECT_EQ(Outcomes(lines).front(), "lose");
  double sprung = -1, lost = -1;
  for (const auto& l : level_run::Events(lines, "trap")) {
    if (l["what"] == "sprung") sprung = l["rt"];
    if (l["what"] == "lost") lost = l["rt"];
  }
  ASSERT_GT(sprung, start) << "the trap springs during the drag, not before it";
  bool posed = false, fellFace = false;
  for (const auto& l : level_run::Events(lines, "anim")) {
    const std::string obj = l["obj"], name = l["name"];
    const std::string pose = "Player/anim";  // the full-body end pose, not the head
    // Each catching kind has its pose: "z-02-1-lose" (by the ear), "z-10-1-lose" (by the collar),
    // "z-12-1-lose" (in a net).
    const bool caughtPose = name.rfind("z-", 0) == 0 && name.size() > 7 && name.compare(name.size() - 7, 7, "-1-lose") == 0;
    if (obj.size() >= pose.size() && obj.compare(obj.size() - pose.size(), pose.size(), pose) == 0 && caughtPose)
      posed = true;
    if (l["rt"].get<double>() > lost && name.rfind("z-roi", 0) == 0) fellFace = true;
  }
  // A posing kind holds the character in its own pose and never drops it; the others let go.
  EXPECT_EQ(posed, c.reaction == Reaction::Posed);
  EXPECT_EQ(fellFace, c.reaction == Reaction::Fall);
  if (c.sound) {
    EXPECT_TRUE(Played(lines, c.sound)) << c.sound;
  }
  if (c.pot != Pot::None) {
    bool wilted = false;
    for (const auto& l : level_run::Events(lines, "feature")) wilted = wilted || l["what"] == "end_lose";
    EXPECT_EQ(wilted, c.pot == Pot::Wilts);
  }
}

TEST_P(TrapLevels31To40, AWatchedReviveBreaksTheTrapAndTheHintsThenWin) {
  const TrapLevel& c = GetParam();
  const double start = BoardFrom(c.n) + 1.0;
  json actions = json::array({IntoTheTrap(c, start),
                              {{"at", start + 2.0}, {"do", "click"}, {"target", "PopupRevive/btnRevive"}}});
  // The way round, as the hint lines draw it: the far start hand to the ring by the wall, the near
  // one straight up to the first gold ring, the first over to the second.
  const std::vector<std::pair<std::vector<double>, std::vector<double>>> moves = {
      {{X(c, -2.0), -3.5}, {X(c, -3.2), -0.4}}, {{X(c, 1.2), -3.5}, {X(c, 1.2), 5.0}}, {{X(c, -3.2), -0.4}, {X(c, 4.2), 5.0}}};
  double at = start + 4.0;
  for (const auto& [from, to] : moves) {
    actions.push_back({{"at", at}, {"do", "drag"}, {"from", from}, {"to", to}, {"duration", 0.6}});
    at += 1.4;
  }
  auto lines = Play(c.n, actions, start - 1.0, at + 7.0, "reward");

  EXPECT_EQ(TrapSteps(lines, c.kind), (std::vector<std::string>{"sprung", "revive_offered", "revived", "broken"}));
  EXPECT_EQ(Outcomes(lines), std::vector<std::string>{"win"});
}

INSTANTIATE_TEST_SUITE_P(Levels, TrapLevels31To40, ::testing::ValuesIn(kTrapLevels),
                         [](const ::testing::TestParamInfo<TrapLevel>& p) { return "Level" + std::to_string(p.param.n); });

// A route through a level: drags at seconds after the board is the player's, and how it ends.
struct Move {
  double at;
  std::vector<double> from, to;
};
struct Route {
  const char* name;
  int n;
  std::vector<Move> moves;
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
     {{1.0, {-2.0, -3.5}, {-3.2, -0.4}}, {2.4, {1.2, -3.5}, {1.2, 5.0}}, {3.8, {-3.2, -0.4}, {4.2, 5.0}}}, "lose", nullptr,
     nullptr, nullptr},
    // The lever on the way to the wall ring drops the stone: the native is knocked out and the
    // reach straight up passes his ledge.
    {"TheLeverDropsTheStoneOnTheNative", 36,
     {{1.0, {-2.0, -3.5}, {-3.2, -0.4}}, {2.4, {1.2, -3.5}, {1.2, 5.0}}, {3.8, {-3.2, -0.4}, {4.2, 5.0}}}, "win",
     "switch_open", "stone", "sfx_136_Native"},
    // The same lever on the finale's mirrored board.
    {"TheFinaleWonByTheLeverAndTheStone", 40,
     {{1.0, {2.0, -3.5}, {3.2, -0.4}}, {2.4, {-1.2, -3.5}, {-1.2, 5.0}}, {3.8, {3.2, -0.4}, {-4.2, 5.0}}}, "win",
     "switch_open", "stone", nullptr},
    {"RiddenUpAndLetGoInTimeTheBalloonWins", 34,
     {{1.0, {1.2, -3.5}, {3.2, BalloonY(1.0)}}, {2.6, {-2.0, -3.5}, {-1.0, 5.0}}, {4.0, {3.2, BalloonY(3.4)}, {-3.8, 5.0}}},
     "win", nullptr, nullptr, nullptr},
    // Still on the balloon when it stops at the top, the hand lets go and the character falls.
    {"StillOnTheBalloonAtTheTopLoses", 34, {{1.0, {1.2, -3.5}, {3.2, BalloonY(1.0)}}, {2.6, {-2.0, -3.5}, {-1.0, 5.0}}},
     "lose", "balloon_end", nullptr, nullptr},
    // Nobody on the balloon when it stops, and no finish ring held: lost.
    {"TheBalloonLeftAloneLoses", 34, {}, "lose", "balloon_end", nullptr, nullptr},
    // The flower pot blooms on the win, and wilts when a drop loses.
    {"TheLiftRiddenUpWinsAndThePotBlooms", 39,
     {{1.0, {-1.2, -3.5}, {-3.4, LiftY(1.0)}}, {2.4, {2.0, -3.5}, {1.0, 5.0}}, {3.8, {-3.4, LiftY(3.2)}, {3.8, 5.0}}}, "win",
     "end_win", nullptr, nullptr},
    {"ADropLosesAndThePotWilts", 39, {{1.0, {2.0, -3.5}, {2.0, -1.0}}}, "lose", "end_lose", nullptr, nullptr},
};

class Routes31To40 : public RangeRun, public ::testing::WithParamInterface<Route> {};

TEST_P(Routes31To40, EndsAsTheLevelSays) {
  const Route& r = GetParam();
  const double board = BoardFrom(r.n);
  json actions = json::array();
  double last = 0;
  for (const Move& m : r.moves) {
    actions.push_back({{"at", board + m.at}, {"do", "drag"}, {"from", m.from}, {"to", m.to}, {"duration", 0.6}});
    last = m.at;
  }
  auto lines = Play(r.n, actions, board, board + std::max(last, 7.0) + 5.0, "decline");

  auto outcomes = Outcomes(lines);
  ASSERT_FALSE(outcomes.empty()) << "the level was never decided";
  EXPECT_EQ(outcomes.front(), r.outcome);
  auto wrote = [&lines](const char* ev, const char* what) {
    for (const auto& l : level_run::Events(lines, ev))
      if (l["what"] == what) return true;
    return false;
  };
  if (r.feature) {
    EXPECT_TRUE(wrote("feature", r.feature)) << r.feature;
  }
  if (r.trap) {
    EXPECT_TRUE(wrote("trap", r.trap)) << r.trap;
  }
  if (r.sound) {
    EXPECT_TRUE(Played(lines, r.sound)) << r.sound;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, Routes31To40, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<Route>& p) { return std::string(p.param.name); });

}  // namespace
