// The game's key-value preferences (int, float and string values by key), kept in
// <data folder>/preferences.db. Every write is its own committed transaction before the call
// returns, so a crash of the game loses nothing already set.
//
// Nothing here fails loudly: an absent key, a value of another type or an unreadable database
// reads as the caller's default; a database that cannot be opened is replaced by one in memory
// for the run. Each such event is written to the log (wrong types once per key and type).
//
// A damaged file (found by the integrity check at open, or by a read or write that meets a bad
// page during play) is set aside whole as preferences.db.corrupt-<n> and a fresh file takes its
// place, holding every row that could still be read plus every value this run has read or
// written (those win: they are the newest).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

class Trace;

namespace store {
class SqliteStore;
struct RunValues;
struct StoredValue;
}

class Preferences : public Service {
 public:
  static constexpr const char* kFileName = "preferences.db";
  static constexpr int kDefaultBusyTimeoutMs = 1000;

  // `trace` (optional) receives a "store" event for every write.
  explicit Preferences(Trace* trace = nullptr);
  ~Preferences() override;
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // Opens or creates dataDir/preferences.db, creating the folder if needed. An unreadable file is
  // moved aside to preferences.db.corrupt-<n> and a fresh store starts in its place (true). When no
  // file can be used the store runs in memory for this run (false). Used before Open, the store
  // also runs in memory.
  bool Open(const std::filesystem::path& dataDir);
  // The database file in use; empty while the store is in memory.
  const std::filesystem::path& file() const { return file_; }
  bool persistent() const { return !file_.empty(); }

  void SetTrace(Trace* trace) { trace_ = trace; }
  // How long a write waits for another process holding the file (a tool reading it).
  void SetBusyTimeout(int ms);

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  bool HasKey(std::string_view key) const;

  // Each returns true once the value is committed; false (and a log line) when it was not stored.
  bool SetInt(std::string_view key, int value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);
  bool DeleteKey(std::string_view key);
  bool DeleteAll();

  // Copies the committed writes from the write-ahead log into the database file itself. Not needed
  // for safety against a crash; it makes them durable against a power loss too.
  bool Save();

 private:
  store::SqliteStore* Db() const;
  // True when a value is there; a failed read is logged once and reads as absent.
  bool Read(std::string_view key, store::StoredValue* out) const;
  void UseMemory(const std::string& why, log::Level level = log::Level::Error) const;
  bool Committed(bool ok, std::string_view key, std::string_view what) const;
  // Runs `op` on the store; when it fails on a damaged file, replaces the file and runs it again.
  template <class Op>
  bool Attempt(Op op) const;
  // Sets a damaged file aside and starts a fresh one (see above); false when `db_` is not damaged.
  bool Recover() const;

  Trace* trace_;
  int busyTimeoutMs_ = kDefaultBusyTimeoutMs;
  mutable std::filesystem::path file_;
  mutable std::unique_ptr<store::SqliteStore> db_;
  std::unique_ptr<store::RunValues> seen_;  // what this run has read or written, for a fresh file
  mutable bool opened_ = false;  // a file or the in-memory fallback has been set up
};

}  // namespace engine
