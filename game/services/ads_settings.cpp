/*
 * Turns three JSON records into settings structs. A Load function goes through Cached, which on
 * first use fetches the text with RecordText and passes it to the matching Parse function. The
 * parser starts from a struct full of defaults and lets a Reader overwrite just the fields that
 * are present and valid. Bad input therefore ends in an error line and a default value, not in a
 * failed load. The results live in three file-level optionals until ResetForTests empties them.
 */
#include "game/services/ads_settings.h"

#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "game/support/runtime.h"

namespace TALIMOR::AdsSettings {
namespace {

using Json = nlohmann::json;

// Reads the fields of one record, each replaced by its default (with one line) when bad.
class Reader {
 public:
  Reader(std::string_view text, std::string_view source) : source_(source) {
    // With exceptions turned off, a syntax error yields a discarded value, which is not an object,
    // so broken text and a valid non-object such as [1,2] take the same path.
    json_ = Json::parse(text, nullptr, false);
    if (!json_.is_object()) {
      engine::log::Error(source_ + ": not a settings record (every default used)");
      // An empty object makes later lookups miss silently, so a bad record costs one error line,
      // not one per field.
      json_ = Json::object();
    }
  }

  // The key is passed twice, as the name for error lines and as the key to look up; inside a
  // figures object the two differ, as in "banner.format" and "format".
  void Text(const char* key, std::string& out) { Text(json_, key, key, out); }
  // A missing key keeps the default without a message. The type must match exactly: 1 or "true" is
  // refused.
  void Flag(const char* key, bool& out) {
    auto it = json_.find(key);
    if (it == json_.end()) return;
    if (it->is_boolean()) out = it->get<bool>();
    else Bad(key, "true or false", *it, out ? "true" : "false");
  }
  // Each figure is judged on its own, so a bad fillRate does not stop the loadLatency beside it
  // from being read.
  void Figures(const char* key, AdFormatFigures& out) {
    auto it = json_.find(key);
    if (it == json_.end()) return;
    if (!it->is_object()) {
      engine::log::Error(source_ + ": " + key + " must be an object of figures (defaults used)");
      return;
    }
    const std::string p = std::string(key) + ".";
    Text(*it, p + "format", "format", out.format);
    // The number passed is the highest value allowed; the lowest is 0 throughout.
    Number(*it, p, "fillRate", 1, out.fillRate);
    Number(*it, p, "loadErrorRate", 1, out.loadErrorRate);
    Number(*it, p, "loadLatency", 60, out.loadLatency);
    Number(*it, p, "revenue", 100, out.revenue);
    Number(*it, p, "closeAfter", 60, out.closeAfter);
    Number(*it, p, "duration", 120, out.duration);
  }

 private:
  void Text(const Json& obj, const std::string& name, const char* key, std::string& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (it->is_string()) out = it->get<std::string>();
    else Bad(name, "a string", *it, "\"" + out + "\"");
  }
  // Both ends of the range are allowed, and a wrong type and an out-of-range number share one
  // error. For example, fillRate 1.2 under "banner" gives "banner.fillRate must be a number from 0
  // to 1, not 1.2 (using 1)".
  template <class T>
  void Number(const Json& obj, const std::string& prefix, const char* key, double max, T& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (it->is_number() && !it->is_boolean()) {
      double v = it->get<double>();
      if (v >= 0 && v <= max) {
        out = static_cast<T>(v);
        return;
      }
    }
    std::ostringstream range, def;
    range << "a number from 0 to " << max;
    def << out;
    Bad(prefix + key, range.str(), *it, def.str());
  }
  // Only reports. The caller has left its field untouched, so the value named as used is the one
  // already there.
  void Bad(const std::string& name, const std::string& what, const Json& value, const std::string& used) {
    engine::log::Error(source_ + ": " + name + " must be " + what + ", not " + value.dump() + " (using " + used + ")");
  }

  std::string source_;
  Json json_;
};

// Without a world it returns nothing and logs nothing; a missing asset database, an unresolved
// path and an unreadable file all end in the same error line.
std::optional<std::string> RecordText(std::string_view path) {
  if (!game::HasWorld()) return std::nullopt;
  auto* assets = game::World().Get<engine::AssetDatabase>();
  auto file = assets ? assets->Resolve(path, {".json"}) : std::nullopt;
  auto text = file ? engine::AssetDatabase::ReadText(*file) : std::nullopt;
  if (!text) engine::log::Error(std::string(path) + ": no such settings record (every default used)");
  return text;
}

template <class Record>
const Record& Cached(std::optional<Record>& cache, const char* path, Record (*parse)(std::string_view, std::string_view)) {
  if (!cache) {
    auto text = RecordText(path);
    // Defaults are cached as well, so a missing record is reported once, not on every call. The
    // path doubles as the source name in error lines.
    cache = text ? parse(*text, path) : Record{};
  }
  return *cache;
}

std::optional<MediationSettings> mediation;
std::optional<DisplayAdSettings> display;
std::optional<FallbackAdSettings> fallback;

}  // namespace

// Keys not asked for here are ignored without a message, so a "banner" entry in this record has no
// effect.
MediationSettings ParseMediationSettings(std::string_view text, std::string_view source) {
  MediationSettings s;
  Reader r(text, source);
  r.Text("version", s.version);
  r.Text("sdkKey", s.sdkKey);
  r.Flag("showMediationDebugger", s.showMediationDebugger);
  r.Text("androidInterstitialAdUnitID", s.androidInterstitialAdUnitID);
  r.Text("androidRewardedAdUnitID", s.androidRewardedAdUnitID);
  r.Text("iOSInterstitialAdUnitID", s.iOSInterstitialAdUnitID);
  r.Text("iOSRewardedAdUnitID", s.iOSRewardedAdUnitID);
  r.Text("network", s.network);
  r.Figures("interstitial", s.interstitial);
  r.Figures("rewarded", s.rewarded);
  return s;
}

DisplayAdSettings ParseDisplayAdSettings(std::string_view text, std::string_view source) {
  DisplayAdSettings s;
  Reader r(text, source);
  r.Flag("useCollapsibleBanner", s.useCollapsibleBanner);
  r.Text("testDeviceId", s.testDeviceId);
  r.Text("androidBannerAdUnitID", s.androidBannerAdUnitID);
  r.Text("androidAppOpenAdUnitID", s.androidAppOpenAdUnitID);
  r.Text("iOSBannerAdUnitID", s.iOSBannerAdUnitID);
  r.Text("iOSAppOpenAdUnitID", s.iOSAppOpenAdUnitID);
  r.Text("network", s.network);
  r.Figures("banner", s.banner);
  r.Figures("appOpen", s.appOpen);
  return s;
}

// Covers the same two formats as the mediation record but is read separately, so the two networks
// can have different figures.
FallbackAdSettings ParseFallbackAdSettings(std::string_view text, std::string_view source) {
  FallbackAdSettings s;
  Reader r(text, source);
  r.Text("androidGameID", s.androidGameID);
  r.Text("iOSGameID", s.iOSGameID);
  r.Text("androidInterstitialAdUnitID", s.androidInterstitialAdUnitID);
  r.Text("androidRewardedAdUnitID", s.androidRewardedAdUnitID);
  r.Text("iOSInterstitialAdUnitID", s.iOSInterstitialAdUnitID);
  r.Text("iOSRewardedAdUnitID", s.iOSRewardedAdUnitID);
  r.Text("network", s.network);
  r.Figures("interstitial", s.interstitial);
  r.Figures("rewarded", s.rewarded);
  return s;
}

const MediationSettings& LoadMediationSettings() {
  return Cached(mediation, "AdsSettings/MediationSettings", &ParseMediationSettings);
}
const DisplayAdSettings& LoadDisplayAdSettings() {
  return Cached(display, "AdsSettings/DisplayAdSettings", &ParseDisplayAdSettings);
}
const FallbackAdSettings& LoadFallbackAdSettings() {
  return Cached(fallback, "AdsSettings/FallbackAdSettings", &ParseFallbackAdSettings);
}

// References handed out by the Load functions must not be used after this, since the objects
// behind them are destroyed.
void ResetForTests() {
  mediation.reset();
  display.reset();
  fallback.reset();
}

}  // namespace TALIMOR::AdsSettings
