/*
 * Turns feed text into entries, and entries into JSON text and back, keeping no state between
 * calls. The feed path cuts the text into entries and each entry into fields, then puts the first
 * field through the id rule. Decoding holds ids to the same range, so both ways in yield an id
 * from 0 to the int maximum.
 */
#include "game/services/cross_ads_info.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace game {

namespace {

// The pieces are views into `text`, which must outlive them. Empty pieces are kept: "a;" gives "a"
// and "", so a feed ending in ";" has an empty last entry that stops the parsing.
std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(sep, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::string Quoted(std::string_view s) { return "'" + engine::log::OneLine(s) + "'"; }

}  // namespace

std::optional<int> ParseCrossAdsId(std::string_view text) {
  // Ten digits are enough for 2147483647 and cannot overflow the long long sum; 9999999999 gets
  // through here and is refused by the range test below.
  if (text.empty() || text.size() > 10) return std::nullopt;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

CrossAdsFeed ParseCrossAdsFeed(std::string_view feed) {
  CrossAdsFeed out;
  if (feed.empty()) return out;
  const auto entries = Split(feed, ';');
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto fields = Split(entries[i], '-');
    const std::string where = "entry " + std::to_string(i) + " " + Quoted(entries[i]);
    if (fields.size() < 4) {
      out.error = where + " has fewer than four fields";
      return out;
    }
    auto id = ParseCrossAdsId(fields[0]);
    if (!id) {
      out.error = where + " has no decimal id";
      return out;
    }
    out.entries.push_back({*id, std::string(fields[1]), std::string(fields[2]), std::string(fields[3])});
  }
  out.complete = true;
  return out;
}

std::string EncodeCrossAdsInfo(const CrossAdsInfo& info) {
  nlohmann::ordered_json j;
  j["id"] = info.id;
  j["videoUrl"] = info.videoUrl;
  j["gameUrl"] = info.gameUrl;
  j["gameName"] = info.gameName;
  return j.dump();
}

std::optional<CrossAdsInfo> DecodeCrossAdsInfo(const std::string& text) {
  // With exceptions off, malformed text comes back as a discarded value instead of throwing.
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  auto id = j.find("id");
  if (id == j.end() || !id->is_number_integer()) return std::nullopt;
  auto value = id->get<long long>();
  if (value < 0 || value > std::numeric_limits<int>::max()) return std::nullopt;  // as a feed id
  CrossAdsInfo info;
  info.id = static_cast<int>(value);
  // False only for a value of the wrong type; an absent or null key leaves `out` at its default
  // "".
  auto text_of = [&j](const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
  };
  if (!text_of("videoUrl", info.videoUrl) || !text_of("gameUrl", info.gameUrl) || !text_of("gameName", info.gameName))
    return std::nullopt;
  return info;
}

}  // namespace game
