/*
 * Pins the exact texts and rounding of the Utils formatters, the repeatability of random strings,
 * and TaskUtil::Round. The two kinds of rounding differ on ties: FormatNumber turns 12.25 into
 * 12.3, while Round takes 1.25 to 1.2.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "engine/core/world.h"
#include "game/support/runtime.h"
#include "game/support/task_util.h"
#include "game/support/utils.h"

namespace {

struct NumberCase {
  long long num;
  // At most one decimal, dropped when it is zero: 12345 gives "12.3K" but 10000 gives "10K".
  const char* one;   // FormatNumber
  const char* none;  // FormatNumber1
};

class FormatNumberTable : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FormatNumberTable, LetterAndDecimals) {
  const auto& c = GetParam();
  EXPECT_EQ(Utils::FormatNumber(c.num), c.one) << c.num;
  EXPECT_EQ(Utils::FormatNumber1(c.num), c.none) << c.num;
}

// Shortening starts at 10000, and negatives stay plain. The letter is chosen before rounding, so
// 999999 becomes 999.999 and then "1000K", not "1M". Halves round up: 12500 without decimals is
// "13K".
INSTANTIATE_TEST_SUITE_P(Magnitudes, FormatNumberTable,
                         ::testing::Values(NumberCase{0, "0", "0"}, NumberCase{9999, "9999", "9999"},
                                           NumberCase{-20000, "-20000", "-20000"},
                                           NumberCase{10000, "10K", "10K"}, NumberCase{12345, "12.3K", "12K"},
                                           NumberCase{12500, "12.5K", "13K"}, NumberCase{12250, "12.3K", "12K"},
                                           NumberCase{999999, "1000K", "1000K"},
                                           NumberCase{2500000, "2.5M", "3M"},
                                           NumberCase{1000000000, "1B", "1B"},
                                           NumberCase{1400000000, "1.4B", "1B"},
                                           NumberCase{3000000000000LL, "3L", "3L"}));

// Five is a minimum width, so 123456 keeps all its digits; a negative score shows as zero.
TEST(Format, ScoreIsZeroPaddedToFiveDigits) {
  const std::pair<long long, const char*> cases[] = {
      {-1, "00000"}, {0, "00000"}, {7, "00007"}, {42, "00042"}, {999, "00999"}, {1234, "01234"}, {123456, "123456"}};
  for (auto& [n, want] : cases) EXPECT_EQ(Utils::GetStringScore(n), want) << n;
}

// Minutes never roll over into hours: 3600 seconds is "60:00". Negative times clamp to "00:00".
TEST(Format, TimeStringMinutesAndSeconds) {
  const std::pair<long long, const char*> cases[] = {
      {125, "02:05"}, {3600, "60:00"}, {-5, "00:00"}, {0, "00:00"}, {59, "00:59"}, {-65, "00:00"}};
  for (auto& [n, want] : cases) EXPECT_EQ(Utils::TimeString(n), want) << n;
}

// The comma follows every item, the last included. An empty list gives no value at all, not an
// empty string, so callers must check before reading.
TEST(Format, GetStringKeepsTrailingCommaAndEmptyGivesNone) {
  EXPECT_EQ(Utils::GetString({"a", "b"}).value(), "a,b,");
  EXPECT_FALSE(Utils::GetString({}).has_value());
}

TEST(Format, TimeStampsCountFromTheEpochTruncated) {
  using namespace std::chrono;
  // This is 86400 seconds and 123 ms; the seconds form drops the 123.
  system_clock::time_point t{milliseconds(86400123)};
  EXPECT_EQ(Utils::TimeStemp(t), 86400123);
  EXPECT_EQ(Utils::TimeStempSeconds(t), 86400);
}

TEST(Format, RandomStringUsesTheSeededSourceAndTheAlphabet) {
  // Equal seeds must give equal strings, so each call draws from its own fresh world, made current
  // just before.
  engine::World a(7), b(7);
  game::SetWorld(&a);
  std::string s1 = Utils::GetRandomString(64);
  game::SetWorld(&b);
  std::string s2 = Utils::GetRandomString(64);
  EXPECT_EQ(s1, s2);
  EXPECT_EQ(s1.size(), 64u);
  for (char c : s1) EXPECT_NE(std::string(Utils::randomString).find(c), std::string::npos);
  EXPECT_EQ(Utils::GetRandomString(0), "");
  EXPECT_EQ(Utils::GetRandomString(-3), "");
  // Both worlds are locals, so the global pointer must be cleared before they go out of scope.
  game::SetWorld(nullptr);
}

// 2.5 and 3.5 both land on the even neighbour, 2 and 4. With one digit 1.25 scales to 12.5, goes
// to 12 and returns as 1.2. The tied inputs are exact in binary, so they are true ties.
TEST(TaskUtilRound, HalvesGoToEven) {
  const std::tuple<float, int, float> cases[] = {{2.5f, 0, 2.0f}, {3.5f, 0, 4.0f}, {1.25f, 1, 1.2f},
                                                 {-2.5f, 0, -2.0f}, {1.26f, 1, 1.3f}, {0.5625f, 2, 0.56f}};
  for (auto& [v, d, want] : cases) EXPECT_FLOAT_EQ(TaskUtil::Round(v, d), want) << v << " " << d;
}

}  // namespace
