// The printf-based shortest text must be exactly what std::to_chars prints, or traces written
// by the browser build would differ from the native build's.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/core/number_text.h"

namespace {

std::string ToChars(double v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

std::string Fallback(double v) {
  char buf[64];
  return std::string(buf, engine::ShortestNumberText(v, buf));
}

TEST(ShortestNumberText, MatchesToCharsOnATableOfValues) {
  const double values[] = {
      0.0, -0.0, 1.0, -1.0, 2.5, 100.0, 1234567.0, 0.1, 0.2 + 0.1, 1.0 / 3.0, 0.016667, 0.033333,
      1e-06, -1e-06, 1.5e-06, 0.0001, 0.001, 0.01, 123456.789012, 1e15, 1e16, 1e17, 1e20, 1e21,
      1e22, 1e23, 1.2345678901234567e20, 123456789012345680000.0, 9007199254740993.0,
      5e-324, std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
      std::numeric_limits<double>::epsilon(), 4.35, 0.000123, 1.0e-5, 12345678.9, 0.5e-3};
  for (double v : values) EXPECT_EQ(Fallback(v), ToChars(v)) << "for " << ToChars(v);
}

TEST(ShortestNumberText, MatchesToCharsAcrossMagnitudesAndBitPatterns) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> power(-12, 24);
  for (int i = 0; i < 5000; ++i) {
    // Game-sized numbers rounded to 6 decimals, as the trace writes them ...
    double scaled = unit(rng) * std::pow(10.0, power(rng));
    double rounded = std::round(scaled * 1e6) / 1e6;
    // ... and arbitrary finite bit patterns.
    uint64_t bits = rng();
    double any;
    std::memcpy(&any, &bits, sizeof any);
    for (double v : {scaled, rounded, any}) {
      if (!std::isfinite(v)) continue;
      ASSERT_EQ(Fallback(v), ToChars(v)) << "for " << ToChars(v);
    }
  }
}

}  // namespace
