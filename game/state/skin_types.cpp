/*
 * Turns skin values into the names used in picture paths, falling back to the decimal number for
 * values out of range.
 */
#include "game/state/skin_types.h"

#include <array>

namespace {
template <size_t N>
std::string Name(const std::array<const char*, N>& names, int v) {
  // The sign is tested before the cast, because a negative number would turn into a huge size_t.
  return v >= 0 && static_cast<size_t>(v) < N ? names[static_cast<size_t>(v)] : std::to_string(v);
}
}  // namespace

std::string ToString(HandType v) {
  // Names are found by position, so their order must match the enum values. Raising the count
  // without adding a name leaves a null entry, which must not become a std::string.
  static const std::array<const char*, kHandTypeCount> names = {
      "Normal", "Spiderman", "Batman", "Ironman", "Hulk", "Pirate", "Thanos", "Teeng_Root",
      "Captain_America", "Black_Panther", "Vision", "Ant_Man", "Rocket_Raccoon", "Hellboy", "War_Machine", "Cat"};
  return Name(names, static_cast<int>(v));
}

std::string ToString(HatType v) {
  int n = static_cast<int>(v);
  if (n == 0) return "Normal";
  if (n > 0 && n < kHatTypeCount) return "Hat" + std::to_string(n);
  return std::to_string(n);
}

std::string ToString(ArmsType v) {
  static const std::array<const char*, kArmsTypeCount> names = {"Normal", "Arms1", "Arms2", "Arms3", "Arms4", "Arms5"};
  return Name(names, static_cast<int>(v));
}

std::string ToString(ThemeType v) {
  static const std::array<const char*, kThemeTypeCount> names = {"None", "City", "Jungle", "Mountain", "SnowMountain", "Park"};
  return Name(names, static_cast<int>(v));
}
