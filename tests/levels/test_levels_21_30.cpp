// Levels 21–30 played headless through their traps: a hand dragged onto each level's guarded ring
// springs the trap. Turned down, the revive ends in that kind's lose sequence (the fall with its
// face, or the character posed by the catcher); watched, the trap breaks, the character
// hangs on and the level is won from there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/level_run.h"

namespace {

using level_run::json;
using level_run::Events;

struct Point {
  double x, y;
};
struct Move {
  Point from, to;
};

// One level's trap, and the moves that meet it and then win once it is broken.
struct TrapLevel {
  int n;
  const char* kind;          // the trap kind the trace names
  const char* pose;          // a catcher's pose of the character; nullptr: the character falls
  const char* face;          // a fall's head animation once the level is lost to it
  const char* catchSound;    // a catcher's own sound as it catches; nullptr: none
  Move into;                 // the first move of the short way, onto the trap
  double hitAfter;           // about when it springs, seconds after that drag starts
  std::vector<Move> onward;  // after a revive: the rest of a winning way
};

void PrintTo(const TrapLevel& c, std::ostream* os) { *os << "level " << c.n << " (" << c.kind << ")"; }

constexpr double kFirstDrag = 1.0;    // after the load: the body has settled
constexpr double kDragTime = 0.5;
constexpr double kMoveGap = 1.4;      // a drag, the travel onto the node and a pause
constexpr double kReviveTap = 2.4;    // after the hit: the popup (1 s after it) is fully shown
constexpr double kNoThanksTap = 4.4;  // after the hit: "no thanks" takes taps 2.5 s after it shows
constexpr double kEndWait = 7.0;      // the last move -> win check -> fall -> verdict

class TrapLevels21To30 : public level_run::LevelRunTest, public ::testing::WithParamInterface<TrapLevel> {
 protected:
  // A fresh install meets the gift offer as levels 23, 28... start: the back key turns it down,
  // and the board is the player's a moment later.
  static bool OffersGift(int level) { return (level + 2) % 5 == 0; }

  std::vector<json> Play(int level, json actions, double seconds, const char* ads) {
    app::Options o = Base(level);
    o.ads = ads;
    o.seconds = seconds;
    return level_run::Parse(RunText(o, actions));
  }
  // When play on the board starts, on the script's clock.
  double Start(int level) {
    const double loaded = LoadLine(level).value("rt", 0.0);
    return loaded + (OffersGift(level) ? 1.3 : 0.0) + kFirstDrag;
  }
  static json Drag(double at, const Move& m) {
    return {{"at", at}, {"do", "drag"}, {"from", {m.from.x, m.from.y}}, {"to", {m.to.x, m.to.y}}, {"duration", kDragTime}};
  }
  static json Opening(int level, double start, const Move& into) {
    json actions = json::array();
    if (OffersGift(level)) actions.push_back({{"at", start - kFirstDrag - 0.2}, {"do", "back"}});
    actions.push_back(Drag(start, into));
    return actions;
  }
};

std::vector<std::string> TrapWhat(const std::vector<json>& lines, const std::string& kind) {
  std::vector<std::string> what;
  for (const auto& l : Events(lines, "trap")) {
    EXPECT_EQ(l["kind"], kind) << l.dump();
    what.push_back(l["what"]);
  }
  return what;
}

std::vector<std::string> Outcomes(const std::vector<json>& lines) {
  std::vector<std::string> out;
  for (const auto& l : Events(lines, "level"))
    if (l["what"] != "load") out.push_back(l["what"]);
  return out;
}

double FirstTime(const std::vector<json>& lines, const std::string& ev, const std::string& what) {
  for (const auto& l : Events(lines, ev))
    if (l["what"] == what) return l["rt"];
  return -1;
}

bool AnimAfter(const std::vector<json>& lines, double after, const std::string& objSuffix, const std::string& prefix) {
  for (const auto& l : Events(lines, "anim")) {
    const std::string obj = l["obj"], name = l["name"];
    if (l["rt"].get<double>() < after || obj.size() < objSuffix.size()) continue;
    if (obj.compare(obj.size() - objSuffix.size(), objSuffix.size(), objSuffix) == 0 && name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

bool SoundAfter(const std::vector<json>& lines, double after, const std::string& name) {
  for (const auto& l : Events(lines, "sound"))
    if (l["name"] == name && l["played"] == true && l["rt"].get<double>() >= after) return true;
  return false;
}

TEST_P(TrapLevels21To30, TurningTheReviveDownLosesWithTheTrapsOwnReaction) {
  const TrapLevel& c = GetParam();
  const double start = Start(c.n);
  json actions = Opening(c.n, start, c.into);
  const double noThanks = start + c.hitAfter + kNoThanksTap;
  actions.push_back({{"at", noThanks}, {"do", "click"}, {"target", "PopupRevive/btnNoThanks"}});
  auto lines = Play(c.n, actions, noThanks + 4, "decline");

  EXPECT_EQ(TrapWhat(lines, c.kind), (std::vector<std::string>{"sprung", "revive_offered", "lost"}));
  const double sprung = FirstTime(lines, "trap", "sprung");
  EXPECT_GT(sprung, start);
  ASSERT_FALSE(Outcomes(lines).empty());
  EXPECT_EQ(Outcomes(lines).front(), "lose");

  const double lost = FirstTime(lines, "trap", "lost");
  // Every trap loss ends on the fail sound; a catcher is heard as it catches.
  EXPECT_TRUE(SoundAfter(lines, lost, "sfx_fail_sound"));
  if (c.catchSound) {
    EXPECT_TRUE(SoundAfter(lines, sprung, c.catchSound)) << c.catchSound;
  }
  if (c.pose) {
    // Caught: the character is posed whole, hands still on their rings.
    EXPECT_TRUE(AnimAfter(lines, sprung, "Player/anim", c.pose)) << "pose " << c.pose;
    EXPECT_FALSE(AnimAfter(lines, lost, "character/head", "z-roi"));
  } else {
    // The fall: the hands let go and the head shows it.
    EXPECT_TRUE(AnimAfter(lines, lost, "character/head", c.face)) << "face " << c.face;
  }
}

TEST_P(TrapLevels21To30, AWatchedReviveBreaksTheTrapAndTheLevelIsWonFromThere) {
  const TrapLevel& c = GetParam();
  const double start = Start(c.n);
  json actions = Opening(c.n, start, c.into);
  const double tap = start + c.hitAfter + kReviveTap;
  actions.push_back({{"at", tap}, {"do", "click"}, {"target", "PopupRevive/btnRevive"}});
  double at = tap + 1.5;
  for (const Move& m : c.onward) {
    actions.push_back(Drag(at, m));
    at += kMoveGap;
  }
  auto lines = Play(c.n, actions, at + kEndWait, "reward");

  EXPECT_EQ(TrapWhat(lines, c.kind), (std::vector<std::string>{"sprung", "revive_offered", "revived", "broken"}));
  EXPECT_EQ(Outcomes(lines), std::vector<std::string>{"win"});
}

// Positions are the levels' own rings (see each level's top comment). A trap met on the ring leaves
// the hand holding it after the revive, and the long way is played from there: the other hand to
// the stone ring, this one to a gold ring over the island, the other to the last gold ring. One met
// on the way puts the hand back on its start ring, and the hints are played from the start.
INSTANTIATE_TEST_SUITE_P(
    Levels, TrapLevels21To30,
    ::testing::Values(
        // The spider over the low gold ring: the right hand reaches it, the left then takes a gold ring.
        TrapLevel{21, "Spider", nullptr, "z-roi", nullptr, {{1.2, -3.5}, {-3.4, 2.8}}, 0.6,
                  {{{-2.0, -3.5}, {-3.2, -0.4}}, {{-3.4, 2.8}, {1.2, 5.0}}, {{-3.2, -0.4}, {4.2, 5.0}}}},
        // Dad behind his door by the low gold ring.
        TrapLevel{24, "Father", "z-02-1-lose", nullptr, "sfx_lose_lvl8", {{1.2, -3.5}, {-3.0, 3.0}}, 0.6,
                  {{{-2.0, -3.5}, {-3.2, -0.4}}, {{-3.0, 3.0}, {1.2, 5.0}}, {{-3.2, -0.4}, {4.2, 5.0}}}},
        // The spring over the low gold ring on the right.
        TrapLevel{25, "Springs", nullptr, "z-roi", nullptr, {{-1.2, -3.5}, {3.4, 2.8}}, 0.6,
                  {{{2.0, -3.5}, {3.2, -0.4}}, {{3.4, 2.8}, {-1.2, 5.0}}, {{3.2, -0.4}, {-4.2, 5.0}}}},
        // An egg falling into the nest under the low gold ring meets the hand on its way.
        TrapLevel{27, "Eggs", nullptr, "z-roi", nullptr, {{-1.2, -3.5}, {3.0, 3.0}}, 0.6,
                  {{{2.0, -3.5}, {3.2, -0.4}}, {{-1.2, -3.5}, {-1.2, 5.0}}, {{3.2, -0.4}, {-4.2, 5.0}}}},
        // The camera sees the stone ring while it is on; broken, the climb goes on from there.
        TrapLevel{28, "View", "z-11-1-lose", nullptr, nullptr, {{-2.0, -3.5}, {-3.2, -0.4}}, 0.6,
                  {{{-2.0, -3.5}, {-3.2, -0.4}}, {{1.2, -3.5}, {1.2, 5.0}}, {{-3.2, -0.4}, {4.2, 5.0}}}},
        // The night guard and his dog by the low gold ring.
        TrapLevel{29, "Sercurity", "z-02-1-lose", nullptr, "sfx_lose_lvl9", {{-1.2, -3.5}, {2.6, 3.0}}, 0.6,
                  {{{2.0, -3.5}, {3.2, -0.4}}, {{2.6, 3.0}, {-1.2, 5.0}}, {{3.2, -0.4}, {-4.2, 5.0}}}},
        // The next bomb off the conveyor falls onto the hand on the low gold ring.
        // Revived, the hand goes back down to its start ring (the way up from the low ring passes
        // under the belt's start, where the next bomb comes in) and the hints are played.
        TrapLevel{30, "Boom", nullptr, "z-lose3", nullptr, {{-1.2, -3.5}, {3.55, 2.9}}, 2.3,
                  {{{3.55, 2.9}, {-1.2, -3.5}}, {{2.0, -3.5}, {3.2, -0.4}}, {{-1.2, -3.5}, {-1.2, 5.0}},
                   {{3.2, -0.4}, {-4.2, 5.0}}}}),
    [](const ::testing::TestParamInfo<TrapLevel>& p) { return "Level" + std::to_string(p.param.n); });

}  // namespace
