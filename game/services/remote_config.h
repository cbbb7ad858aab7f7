// Remote configuration, served locally: defaults from the asset "RemoteConfig/defaults.json",
// fresh values from a JSON file or an http(s) URL (the source the app sets from
// --remote-config or LONGREACH_REMOTE_CONFIG). Values are a flat JSON object:
//   {"adduration": 0, "ad_inhouse": "7-https://cdn.example/v7.mp4-https://store.example/g7-Rope"}
// A fetch never blocks a frame (a URL goes through engine/net's Http) and every completion runs
// on the main thread, from the queue the owner drains in its per-frame step. A fetch that fails
// (no file, an error status, text that is not a JSON object) changes nothing: the defaults stay.
// Values are fetched once per run and not cached: a run whose fetch fails runs on the defaults.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "game/services/main_thread_queue.h"
#include "game/services/service_task.h"

namespace game {

// One value as the source wrote it; `text` is how the log shows it (a string as it stands,
// anything else as JSON).
struct RemoteValue {
  enum class Kind { String, Number, Bool, Other };
  Kind kind = Kind::String;
  std::string text;
  double number = 0;
};
using RemoteValues = std::map<std::string, RemoteValue>;  // in key order

// Empty: nothing beyond the defaults. Otherwise an http(s) URL, or a file path.
void SetRemoteConfigSource(std::string source);
const std::string& RemoteConfigSource();

// The values of a JSON object text; nothing, with `error` set, for any other text.
std::optional<RemoteValues> ParseRemoteValues(const std::string& text, std::string& error);
// The defaults asset, or the built-in defaults ("adduration" 30, "ad_inhouse" empty) with one
// error line when it is missing or unreadable.
RemoteValues LoadRemoteDefaults();

// Typed reads: nothing when the value is not of the type the game wants.
// A whole number of seconds from 0 to 86400, as a JSON number or a string of decimal digits.
std::optional<int> WholeSeconds(const RemoteValue& value);
// A JSON string.
std::optional<std::string> TextValue(const RemoteValue& value);

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
struct RemoteConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
  double throttledEndTime = 0;  // real seconds of the run
  double fetchTime = 0;         // real seconds of the run at the last successful fetch
};

class RemoteConfig {
 public:
  explicit RemoteConfig(MainThreadQueue& continuations) : continuations_(continuations) {}

  void SetDefaultsAsync(RemoteValues defaults, std::function<void()> done);
  // Always asks the source (no cache lifetime). `done` gets Completed or Faulted.
  void FetchAsync(std::function<void(const ServiceTask&)> done);
  // The fetched values become the active ones at once; `done` follows on the queue.
  void ActivateAsync(std::function<void(const ServiceTask&)> done);

  const RemoteConfigInfo& Info() const { return info_; }
  // Every key held: the defaults, the activated values over them.
  RemoteValues AllValues() const;
  const RemoteValue* Default(const std::string& key) const;

 private:
  void EndFetch(std::optional<RemoteValues> fetched, const std::string& error,
                const std::function<void(const ServiceTask&)>& done);

  MainThreadQueue& continuations_;
  RemoteValues defaults_;
  RemoteValues fetched_;
  RemoteValues active_;
  RemoteConfigInfo info_;
  bool fetching_ = false;
  // HTTP results that come back after the owner is gone find this expired and are dropped.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace game
