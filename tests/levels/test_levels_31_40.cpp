// The traps that levels 31-40 teach, each in its own level: a hand dragged to the near ring
// reaches through the trap. Turned down at the revive popup, the trap's own reaction ends the
// level (a fall with the "z-roi" face, or the character posed by the officer); a watched revive
// breaks the trap and the level's hint moves then win it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/level_run.h"

namespace {

using level_run::json;

enum class Reaction { Fall, Posed };

struct TrapLevel {
  int n;
  const char* kind;      // the trace's trap kind
  Reaction reaction;
  bool mirrored;         // the decoy ring and the way round are on the other side
  const char* sound;     // a sound the catch plays, or nullptr
};

void PrintTo(const TrapLevel& c, std::ostream* os) { *os << "level " << c.n << " (" << c.kind << ")"; }

const TrapLevel kTrapLevels[] = {
    {31, "Normal2", Reaction::Fall, false, nullptr},
    {32, "Police", Reaction::Posed, false, nullptr},
    {35, "Hive", Reaction::Fall, true, nullptr},
    {37, "Police2", Reaction::Posed, true, "sfx_lose_lvl108"},
    {38, "Boxing", Reaction::Fall, true, nullptr},
};

constexpr double kGiftBack = 1.1;        // after the load: the back key turns the gift offer down
constexpr double kGiftTurnedDown = 1.3;  // after the load: the board is the player's again

class TrapLevelRun : public level_run::LevelRunTest, public ::testing::WithParamInterface<TrapLevel> {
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
  // x of a point on the plain layout, mirrored for the levels laid out the other way round.
  static double X(const TrapLevel& c, double x) { return c.mirrored ? -x : x; }
  // The start hand nearest the decoy ring, dragged to it through the trap.
  static json IntoTheTrap(const TrapLevel& c, double at) {
    return {{"at", at}, {"do", "drag"}, {"from", {X(c, 1.2), -3.5}}, {"to", {X(c, 4.0), -1.0}}, {"duration", 0.6}};
  }
  static std::vector<std::string> TrapSteps(const std::vector<json>& lines, const char* kind) {
    std::vector<std::string> what;
    for (const auto& l : level_run::Events(lines, "trap")) {
      EXPECT_EQ(l["kind"], kind) << l.dump();
      what.push_back(l["what"]);
    }
    return what;
  }
  static std::vector<std::string> Outcomes(const std::vector<json>& lines) {
    std::vector<std::string> out;
    for (const auto& l : level_run::Events(lines, "level"))
      if (l["what"] != "load") out.push_back(l["what"]);
    return out;
  }
};

TEST_P(TrapLevelRun, ReachingThroughTheTrapLosesWhenTheReviveIsTurnedDown) {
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
    if (obj.size() >= 10 && obj.compare(obj.size() - 10, 10, "Player/anim") == 0 && name == "z-02-1-lose") posed = true;
    if (l["rt"].get<double>() > lost && name.rfind("z-roi", 0) == 0) fellFace = true;
  }
  // A posing kind holds the character in its own pose and never drops it; the others let go.
  EXPECT_EQ(posed, c.reaction == Reaction::Posed);
  EXPECT_EQ(fellFace, c.reaction == Reaction::Fall);
  if (c.sound) {
    bool played = false;
    for (const auto& l : level_run::Events(lines, "sound")) played = played || l["name"] == c.sound;
    EXPECT_TRUE(played) << c.sound;
  }
}

TEST_P(TrapLevelRun, AWatchedReviveBreaksTheTrapAndTheHintsThenWin) {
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

INSTANTIATE_TEST_SUITE_P(Levels, TrapLevelRun, ::testing::ValuesIn(kTrapLevels),
                         [](const ::testing::TestParamInfo<TrapLevel>& p) { return "Level" + std::to_string(p.param.n); });

}  // namespace
