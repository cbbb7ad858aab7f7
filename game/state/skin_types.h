// The four kinds of cosmetics. Value 0 of each is the default every player owns.
#pragma once

#include <string>

enum class HandType : int {
  Normal = 0,
  Spiderman = 1,
  Batman = 2,
  Ironman = 3,
  Hulk = 4,
  Pirate = 5,
  Thanos = 6,
  Teeng_Root = 7,
  Captain_America = 8,
  Black_Panther = 9,
  Vision = 10,
  Ant_Man = 11,
  Rocket_Raccoon = 12,
  Hellboy = 13,
  War_Machine = 14,
  Cat = 15,
};
constexpr int kHandTypeCount = 16;

// Hat1 .. Hat30: each member's number is its value.
enum class HatType : int { Normal = 0 };
constexpr int kHatTypeCount = 31;
constexpr HatType Hat(int n) { return static_cast<HatType>(n); }

enum class ArmsType : int { Normal = 0, Arms1 = 1, Arms2 = 2, Arms3 = 3, Arms4 = 4, Arms5 = 5 };
constexpr int kArmsTypeCount = 6;

enum class ThemeType : int { None = 0, City = 1, Jungle = 2, Mountain = 3, SnowMountain = 4, Park = 5 };
constexpr int kThemeTypeCount = 6;

// Member names as they appear in picture paths ("Shops/ItemHands/" + name). Values outside the
// enumeration give their number in decimal.
std::string ToString(HandType v);
std::string ToString(HatType v);  // "Normal" or "Hat<n>"
std::string ToString(ArmsType v);
std::string ToString(ThemeType v);
