/*
 * Reads configuration values from JSON and layers them, activated values over defaults.
 * SetDefaultsAsync stores the base, FetchAsync brings the source's values into a holding map, and
 * ActivateAsync merges that map into the active one, so a fetch alone changes no value a reader
 * sees. Empty, file and URL sources finish through EndFetch, which records the outcome and queues
 * the completion. A fetch refused because another is running bypasses it and leaves the first one
 * untouched.
 */
#include "game/services/remote_config.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/net/http.h"
#include "engine/net/url.h"
#include "game/support/runtime.h"

namespace game {
namespace {

std::string& Source() {
  static std::string source;
  return source;
}

constexpr int kMaxSeconds = 86400;

RemoteValue FromJson(const nlohmann::json& j) {
  RemoteValue v;
  if (j.is_string()) {
    v.text = j.get<std::string>();
    return v;
  }
  // Non-string values keep their JSON form as text for the log: true becomes "true", and an array
  // stays an array literal.
  v.text = j.dump();
  if (j.is_number()) {
    v.kind = RemoteValue::Kind::Number;
    v.number = j.get<double>();
  } else {
    v.kind = j.is_boolean() ? RemoteValue::Kind::Bool : RemoteValue::Kind::Other;
  }
  return v;
}

RemoteValues BuiltInDefaults() {
  RemoteValues d;
  d["adduration"] = RemoteValue{RemoteValue::Kind::Number, "30", 30};
  d["ad_inhouse"] = RemoteValue{};
  return d;
}

double RealNow() { return HasWorld() ? World().time().unscaledTime : 0.0; }

// A URL names its scheme; anything else is a file.
bool IsUrl(const std::string& source) { return source.find("://") != std::string::npos; }

std::string LoggableSource(const std::string& source) {
  return IsUrl(source) ? engine::net::LoggableUrl(source) : engine::log::OneLine(source);
}

}  // namespace

void SetRemoteConfigSource(std::string source) { Source() = std::move(source); }
const std::string& RemoteConfigSource() { return Source(); }

std::optional<RemoteValues> ParseRemoteValues(const std::string& text, std::string& error) {
  // The last argument turns off exceptions, so malformed text comes back as a discarded value.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "not JSON";
    return std::nullopt;
  }
  if (!j.is_object()) {
    error = "not a JSON object of values";
    return std::nullopt;
  }
  RemoteValues values;
  for (auto it = j.begin(); it != j.end(); ++it) values[it.key()] = FromJson(it.value());
  return values;
}

RemoteValues LoadRemoteDefaults() {
  const char* path = "RemoteConfig/defaults.json";
  std::optional<std::string> text;
  if (HasWorld())
    if (auto* assets = World().Get<engine::AssetDatabase>())
      if (auto file = assets->Resolve(path, {})) text = engine::AssetDatabase::ReadText(*file);
  // Stays "missing" when no text was read; ParseRemoteValues replaces it when the text is there
  // but unusable, so the log line below names the right cause.
  std::string error = "missing";
  if (text)
    if (auto values = ParseRemoteValues(*text, error)) return *values;
  engine::log::Error(std::string("Remote config: ") + path + " is " + error + "; using the built-in defaults");
  return BuiltInDefaults();
}

std::optional<int> WholeSeconds(const RemoteValue& value) {
  double seconds = 0;
  if (value.kind == RemoteValue::Kind::Number) {
    seconds = value.number;
  } else if (value.kind == RemoteValue::Kind::String) {
    const std::string& t = value.text;
    // Digits alone are accepted, which rules out signs, spaces, points and exponents before stod
    // sees them. Five characters are enough for 86400: "045" gives 45, "86401" passes here but
    // fails the range check below, and "086400" is refused for its length.
    if (t.empty() || t.size() > 5 || t.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    seconds = std::stod(t);
  } else {
    return std::nullopt;
  }
  // Written as a negated range so that NaN fails too. 30.0 becomes 30 and 12.5 is refused; the
  // range also keeps the cast to int well defined.
  if (!(seconds >= 0 && seconds <= kMaxSeconds) || std::floor(seconds) != seconds) return std::nullopt;
  return static_cast<int>(seconds);
}

std::optional<std::string> TextValue(const RemoteValue& value) {
  if (value.kind != RemoteValue::Kind::String) return std::nullopt;
  return value.text;
}

void RemoteConfig::SetDefaultsAsync(RemoteValues defaults, std::function<void()> done) {
  // Replaces the whole set at once, so the new defaults can be read before `done` runs.
  defaults_ = std::move(defaults);
  continuations_.Enqueue(std::move(done));
}

void RemoteConfig::FetchAsync(std::function<void(const ServiceTask&)> done) {
  if (fetching_) {
    // The earlier request is still out: this one ends at once, and says so.
    info_.lastFetchStatus = LastFetchStatus::Pending;
    continuations_.Enqueue([done = std::move(done)] { done(ServiceTask{TaskStatus::Faulted, {}}); });
    return;
  }
  // The empty and file branches reach EndFetch before this function returns, yet `done` still
  // comes from the queue and not from inside the call.
  fetching_ = true;
  info_.lastFetchStatus = LastFetchStatus::Pending;
  const std::string& source = RemoteConfigSource();
  if (source.empty()) {
    // Nothing to ask: a fetch that brings no values, so the defaults are what is held.
    EndFetch(RemoteValues{}, "", done);
    return;
  }
  if (!IsUrl(source)) {
    std::optional<std::string> text = engine::AssetDatabase::ReadText(source);
    std::string error = "no such file, or not readable";
    std::optional<RemoteValues> values;
    if (text) values = ParseRemoteValues(*text, error);
    EndFetch(std::move(values), error, done);
    return;
  }
  if (engine::net::FetchableScheme(source).empty()) {
    // Said here, in the one line a failed fetch writes, rather than by the HTTP client too.
    EndFetch(std::nullopt, "only http and https URLs are fetched", done);
    return;
  }
  engine::World& w = World();
  auto* http = w.Get<engine::net::Http>();
  if (!http) http = &w.AddService<engine::net::Http>();
  // A weak pointer lets the callback notice that this object is gone without keeping the marker
  // alive itself.
  std::weak_ptr<int> life = life_;
  http->Get(source, [this, life, done = std::move(done)](engine::net::HttpResult r) {
    // Must come before any use of a member, because `this` dangles once the marker has expired.
    if (life.expired()) return;
    std::optional<RemoteValues> values;
    std::string error = r.error;
    if (r.ok) values = ParseRemoteValues(r.body, error);
    EndFetch(std::move(values), error, done);
  });
}

void RemoteConfig::EndFetch(std::optional<RemoteValues> fetched, const std::string& error,
                            const std::function<void(const ServiceTask&)>& done) {
  // Cleared before the completion is queued, so `done` may start another fetch without being
  // refused.
  fetching_ = false;
  ServiceTask task;
  if (fetched) {
    // Replaces the held values whole, so results of an earlier fetch that were never activated are
    // lost. The failure branch leaves both the held and the active values alone.
    fetched_ = std::move(*fetched);
    info_.lastFetchStatus = LastFetchStatus::Success;
    info_.fetchTime = RealNow();
  } else {
    engine::log::Warning("Remote config: fetching " + LoggableSource(RemoteConfigSource()) + " failed (" + error +
                         "); keeping the defaults");
    info_.lastFetchStatus = LastFetchStatus::Failure;
    // A later success does not reset this reason, so it is meaningful only while the status is
    // Failure.
    info_.lastFetchFailureReason = FetchFailureReason::Error;
    task.status = TaskStatus::Faulted;
    task.errors.push_back({false, "", error});
  }
  continuations_.Enqueue([done, task] { done(task); });
}

void RemoteConfig::ActivateAsync(std::function<void(const ServiceTask&)> done) {
  // Merges key by key: an active key that the new fetch lacks keeps its old value. Clearing the
  // held map afterwards makes a second activation without a new fetch change nothing.
  for (auto& [key, value] : fetched_) active_[key] = value;
  fetched_.clear();
  continuations_.Enqueue([done = std::move(done)] { done(ServiceTask{}); });
}

RemoteValues RemoteConfig::AllValues() const {
  RemoteValues all = defaults_;
  for (auto& [key, value] : active_) all[key] = value;
  return all;
}

// Looks past activated values, so a caller can fall back when one of those is unusable. The
// pointer refers into the defaults map and must not be kept across SetDefaultsAsync; it is null
// for an unknown key.
const RemoteValue* RemoteConfig::Default(const std::string& key) const {
  auto it = defaults_.find(key);
  return it == defaults_.end() ? nullptr : &it->second;
}

}  // namespace game
