/*
 * Turns numbers, durations and string lists into text, and time points into counts, without
 * keeping state. Both number formats share Format, which picks the scale from the integer before
 * dividing and rounding, so rounding cannot move a value on to the next letter. Only
 * GetRandomString needs a world, for its random source.
 */
#include <cmath>
#include <cstdio>

#include "engine/core/world.h"
#include "game/support/runtime.h"
#include "game/support/utils.h"

namespace {

struct Scale {
  long long divisor;
  const char* letter;
};

// Picks the divisor by the integer itself: 999,999 stays in thousands ("1000K").
Scale ScaleFor(long long num) {
  // Tested from the largest down, so the first match wins. Thousands begin at 10,000, which leaves
  // 9,999 written in full, and negative numbers fall through to no scale.
  if (num >= 1000000000000LL) return {1000000000000LL, "L"};
  if (num >= 1000000000LL) return {1000000000LL, "B"};
  if (num >= 1000000LL) return {1000000LL, "M"};
  if (num >= 10000LL) return {1000LL, "K"};
  return {1, ""};
}

// Rounds to `decimals` places with halves away from zero, then drops a trailing ".0".
std::string Fixed(double v, int decimals) {
  // Any value of decimals other than 0 means one place.
  double scale = decimals == 0 ? 1.0 : 10.0;
  // A small nudge absorbs binary error so 12.25 rounds like the decimal it stands for.
  double r = std::round(v * scale + (v >= 0 ? 1e-9 : -1e-9)) / scale;
  char buf[64];
  // Tested after rounding: 2.04 becomes 2.0 and prints as "2".
  if (decimals == 0 || r == std::floor(r)) {
    std::snprintf(buf, sizeof buf, "%.0f", r);
  } else {
    std::snprintf(buf, sizeof buf, "%.1f", r);
  }
  return buf;
}

std::string Format(long long num, int decimals) {
  Scale s = ScaleFor(num);
  if (s.divisor == 1) return std::to_string(num);
  return Fixed(static_cast<double>(num) / static_cast<double>(s.divisor), decimals) + s.letter;
}

}  // namespace

std::string Utils::FormatNumber(long long num) { return Format(num, 1); }
std::string Utils::FormatNumber1(long long num) { return Format(num, 0); }

std::string Utils::GetStringScore(long long number) {
  if (number < 0) return "00000";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%05lld", number);  // 10,000 and more: the number alone
  return buf;
}

std::string Utils::getT(long long number) {
  if (number < 0) return "00";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld", number);
  return buf;
}

// Minutes do not roll over into hours: 3725 gives "62:05". For -65 both the quotient -1 and the
// remainder -5 are negative, so it gives "00:00".
std::string Utils::TimeString(long long time) { return getT(time / 60) + ":" + getT(time % 60); }

long long Utils::TimeStemp(std::chrono::system_clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

long long Utils::TimeStempSeconds(std::chrono::system_clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

std::optional<std::string> Utils::GetString(const std::vector<std::string>& list) {
  if (list.empty()) return std::nullopt;
  std::string out;
  for (const auto& s : list) {
    out += s;
    out += ',';
  }
  return out;
}

std::string Utils::GetRandomString(int length) {
  std::string out;
  if (length <= 0) return out;
  // Fetched after the length check, so a request for no characters works even with no world set.
  auto& rnd = game::World().random();
  // Must match the length of randomString, ten digits plus twenty-six letters; change both
  // together.
  const int n = 36;
  out.reserve(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) out += randomString[rnd.Range(0, n)];
  return out;
}
