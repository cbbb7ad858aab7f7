// The play check: the board search on small boards built in code, and the whole check on fixture
// levels played in the game (tests/levels/play_fixtures, searched before the shipped assets), each
// broken in one way that must give the line naming it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tools/level_check/board_search.h"
#include "tools/level_check/play_check.h"

namespace {

namespace fs = std::filesystem;
using level_check::Board;
using level_check::Hand;

// Nodes on a line at the given x (y 0); `finish` marks the Finish nodes by index.
Board Line(std::vector<float> xs, std::vector<int> finish, int left, int right) {
  Board b;
  for (size_t i = 0; i < xs.size(); ++i)
    b.nodes.push_back({"N" + std::to_string(i), {xs[i], 0},
                       std::find(finish.begin(), finish.end(), static_cast<int>(i)) != finish.end()});
  b.held[0] = left;
  b.held[1] = right;
  return b;
}

TEST(BoardSearch, TheReachRuleCountsFromTheOtherHandsNodeAndNeverTakesIt) {
  const Board b = Line({0, 3, 8.29f, 8.3f}, {}, 0, 1);
  struct Case {
    Hand hand;
    int to;
    bool allowed;
    const char* why;
  } cases[] = {
      {Hand::Left, 2, true, "5.29 from the right hand's node"},
      {Hand::Right, 2, true, "8.29 from the left hand's node: just inside armLength + 0.8"},
      {Hand::Left, 3, true, "5.3 from the right hand's node"},
      {Hand::Right, 3, false, "exactly armLength + 0.8: not closer"},
      {Hand::Left, 1, false, "the node the other hand holds"},
      {Hand::Left, 0, false, "the node the hand already holds is no move"},
  };
  for (const auto& c : cases) EXPECT_EQ(level_check::CanMove(b, b.held, {c.hand, c.to}), c.allowed) << c.why;
}

TEST(BoardSearch, RoutesShorterThanTheLimitEndOnTwoFinishesShortestFirst) {
  // N0 | N1 (start) ... F2 at 4, F3 at 7: the left hand reaches F2 and F3 at once from N1.
  const Board b = Line({0, 3, 4, 7}, {2, 3}, 0, 1);
  auto routes = level_check::RoutesToFinish(b, 3);
  ASSERT_FALSE(routes.empty());
  EXPECT_EQ(level_check::Describe(b, routes.front()), "left -> N2, right -> N3");
  for (size_t i = 1; i < routes.size(); ++i) EXPECT_LE(routes[i - 1].size(), routes[i].size());
  for (const auto& r : routes) {
    EXPECT_LT(r.size(), 3u);
    // No route goes on after both hands are on finishes.
    int held[2] = {b.held[0], b.held[1]};
    for (size_t m = 0; m + 1 < r.size(); ++m) {
      held[static_cast<int>(r[m].hand)] = r[m].to;
      EXPECT_FALSE(level_check::OnTwoFinishes(b, held)) << level_check::Describe(b, r);
    }
  }
  EXPECT_TRUE(level_check::RoutesToFinish(b, 2).empty()) << "no single move ends on two finishes";
  EXPECT_TRUE(level_check::RoutesToFinish(Line({0, 3, 20, 23}, {2, 3}, 0, 1), 6).empty()) << "out of reach";
}

class PlayCheck : public ::testing::Test {
 protected:
  void SetUp() override { engine::log::SetEcho(false); }
  static std::vector<fs::path> Roots() {
    std::vector<fs::path> roots{fs::path("tests/levels/play_fixtures")};
    for (const char* env : {"LR_ASSETS", "LR_GENERATED_ASSETS"})
      if (const char* v = std::getenv(env); v && *v) roots.emplace_back(v);
    return roots;
  }
};

TEST_F(PlayCheck, EachBrokenFixtureIsRejectedWithTheLineThatNamesItsFault) {
  struct Case {
    const char* level;
    const char* line;     // the start of the expected problem line
    const char* fewest;   // the fewest-moves line
  } cases[] = {
      // Letting go after the first hint move lands the body on the island; and with the right hand
      // on a gold ring from the start, one move of the left hand wins.
      {"Levels/level_1", "Levels/level_1.json: Level: finishPos: letting go of the left hand",
       "Levels/level_1: fewest moves 1 (hints 2)"},
      {"Levels/level_2",
       "Levels/level_2.json: Level: listLineHint: 2 moves win (left -> Nodes/Finish3, right -> Nodes/Finish4), fewer than "
       "the 4 hint lines",
       "Levels/level_2: fewest moves 2 (hints 4)"},
      {"Levels/level_3", "Levels/level_3.json: Nodes/Corner: position: under the HUD's buttonBack",
       "Levels/level_3: fewest moves 2 (hints 2)"},
  };
  for (const auto& c : cases) {
    auto report = level_check::CheckPlay(Roots(), c.level);
    auto hit = std::find_if(report.problems.begin(), report.problems.end(),
                            [&c](const std::string& p) { return p.rfind(c.line, 0) == 0; });
    EXPECT_NE(hit, report.problems.end()) << c.level << " gave:\n" << ::testing::PrintToString(report.problems);
    EXPECT_EQ(level_check::FewestMovesLine(c.level, report), c.fewest);
  }
}

TEST_F(PlayCheck, ASoundLevelPassesAndItsFewestMovesAreItsHints) {
  // Fixture 3 is the first shipped level with one more ring, in the corner: only the HUD objects.
  auto report = level_check::CheckPlay(Roots(), "Levels/level_3");
  ASSERT_EQ(report.problems.size(), 1u) << ::testing::PrintToString(report.problems);
  EXPECT_EQ(level_check::FewestMovesLine("Levels/level_3", report), "Levels/level_3: fewest moves 2 (hints 2)");
}

}  // namespace
