// One promoted game, the feed text that lists them, and the stored form of an entry.
//
// Feed (the remote value "ad_inhouse"): entries separated by ";", fields by "-", in the order
// id-videoUrl-gameUrl-gameName; fields past the fourth are ignored; there is no escaping.
// Stored entry: {"id":7,"videoUrl":"...","gameUrl":"...","gameName":"..."}, keys in that order.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CrossAdsInfo {
  int id = 0;
  std::string videoUrl;
  std::string gameUrl;
  std::string gameName;

  bool operator==(const CrossAdsInfo&) const = default;
};

namespace game {

struct CrossAdsFeed {
  std::vector<CrossAdsInfo> entries;  // the entries before the first bad one
  bool complete = false;              // every entry parsed
  std::string error;                  // why parsing stopped (one line), when it did
};

// An entry whose id is not a decimal number that fits an int (digits only: no sign, no space, so
// nothing like "../x" or "/abs" can become a file name), or that has fewer than four fields,
// stops the parsing there: the entries before it are kept, `complete` is false.
CrossAdsFeed ParseCrossAdsFeed(std::string_view feed);

// The digits-only decimal rule of feed ids; nothing when `text` breaks it.
std::optional<int> ParseCrossAdsId(std::string_view text);

std::string EncodeCrossAdsInfo(const CrossAdsInfo& info);
// Nothing when `text` is not a JSON object with an `id` a feed could carry (an integer from 0 to
// the int maximum) and string fields; absent strings read as "".
std::optional<CrossAdsInfo> DecodeCrossAdsInfo(const std::string& text);

}  // namespace game
