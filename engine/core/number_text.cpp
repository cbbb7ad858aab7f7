#include "engine/core/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {

size_t ShortestNumberText(double v, char* out) {
  if (v == 0) {
    const bool negative = std::signbit(v);
    std::memcpy(out, negative ? "-0" : "0", negative ? 2 : 1);
    return negative ? 2 : 1;
  }
  // The fewest significant digits that round-trip; printf rounds correctly, so the first
  // precision that reads back is the shortest, and it is the nearest such digit string.
  char sci[40];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, v);
    if (std::strtod(sci, nullptr) == v) break;
  }
  // sci is "[-]d[.ddd]e[+-]xx": split it into sign, digit string and decimal exponent.
  std::string s(sci);
  bool negative = s[0] == '-';
  if (negative) s.erase(0, 1);
  size_t e = s.find('e');
  std::string mantissa = s.substr(0, e);
  int exponent = std::atoi(s.c_str() + e + 1);
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string scientific = digits.substr(0, 1);
  if (digits.size() > 1) scientific += "." + digits.substr(1);
  scientific += s.substr(e);  // printf's exponent: a sign and at least two digits, as to_chars

  std::string fixed;
  const auto n = static_cast<int>(digits.size());
  if (exponent < 0) {
    fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  } else if (n <= exponent + 1) {
    // An integer past its shortest digits: to_chars writes its exact value, not padding zeros.
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", negative ? -v : v);
    fixed = whole;
  } else {
    fixed = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." + digits.substr(static_cast<size_t>(exponent + 1));
  }

  const std::string& best = fixed.size() <= scientific.size() ? fixed : scientific;
  size_t len = 0;
  if (negative) out[len++] = '-';
  std::memcpy(out + len, best.data(), best.size());
  return len + best.size();
}

}  // namespace engine
