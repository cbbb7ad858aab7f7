/*
 * Typed getters and setters reach SQLite through Attempt, which runs one operation on the current
 * store and, if the file proves damaged, lets Recover swap in another store before one retry.
 * Getters go by way of Read, which separates "no value" from a value whose type the getter then
 * checks. Successful reads and writes are also noted in seen_, from which Recover refills the
 * replacement. Open should come before other use, since the first access without it settles on a
 * memory store. file_ is non-empty only while db_ is backed by that file.
 */
#include "engine/store/preferences.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <map>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/store/commit_hook.h"
#include "engine/store/corrupt_file.h"
#include "engine/store/sqlite_store.h"

namespace engine {

namespace store {

// The values this run has read or written (an Absent value: the key was found absent or deleted).
struct RunValues {
  std::map<std::string, StoredValue, std::less<>> values;
  bool clearedAll = false;  // DeleteAll ran: no row of the old file is wanted any more

  void Note(std::string_view key, StoredValue v) { values.insert_or_assign(std::string(key), std::move(v)); }

  // `salvaged` (rows still readable in a damaged file) overlaid with what this run knows.
  std::vector<StoredRow> Merge(const std::vector<StoredRow>& salvaged) const {
    std::map<std::string, StoredValue, std::less<>> all;
    if (!clearedAll)
      for (const StoredRow& r : salvaged) all.insert_or_assign(r.key, r.value);
    // Run values go in last so they win, and Absent entries act as deletion marks. Salvaged a=1,
    // b=2 with run values b=Absent, c=3 gives a=1, c=3.
    for (const auto& [key, v] : values) all.insert_or_assign(key, v);
    std::vector<StoredRow> rows;
    for (auto& [key, v] : all)
      if (v.type != ValueType::Absent) rows.push_back({key, v});
    return rows;
  }
};

}  // namespace store

namespace {

using store::OpenResult;
using store::SqliteStore;
using store::StoredValue;
using store::ValueType;

std::string Quoted(std::string_view s) {
  std::string out;  // built by appending: GCC 12 at -O3 warns falsely on "'" + std::string(s)
  out.reserve(s.size() + 2);
  out += '\'';
  out += s;
  out += '\'';
  return out;
}

// Callers get here only after Read returned true, so Absent does not reach the default case.
const char* Describe(const StoredValue& v) {
  switch (v.type) {
    case ValueType::Integer: return "an int";
    case ValueType::Real: return "a float";
    case ValueType::Text: return "a string";
    default: return "a null or binary value";
  }
}

// The once-key joins the wanted type and the key, as in "preferences:an int:volume", so reading
// the same key as a float is reported separately. `detail` replaces the type name when the type is
// right but the value does not fit.
void ReportWrongType(std::string_view key, const StoredValue& v, const char* wanted, const char* detail = nullptr) {
  std::string onceKey = std::string("preferences:") + wanted + ":" + std::string(key);
  log::Once(log::Level::Warning, onceKey,
            "[Preferences] " + Quoted(key) + " holds " + (detail ? detail : Describe(v)) + ", not " + wanted +
                "; reading the default");
}

}  // namespace

Preferences::Preferences(Trace* trace) : trace_(trace), seen_(std::make_unique<store::RunValues>()) {}

// Defined here because the header only forward-declares the types that the unique_ptr members
// delete.
Preferences::~Preferences() = default;

// The value is kept as well as applied, so stores opened later, including those Recover opens, use
// it too.
void Preferences::SetBusyTimeout(int ms) {
  busyTimeoutMs_ = ms;
  if (db_) db_->SetBusyTimeout(ms);
}

bool Preferences::Open(const std::filesystem::path& dataDir) {
  // The old connection closes first, and what was seen in it is forgotten so that its values
  // cannot leak into another folder's file.
  db_.reset();
  file_.clear();
  *seen_ = {};
  opened_ = true;

  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  // This test decides whether the folder is usable; `ec` only adds detail to the message.
  if (!std::filesystem::is_directory(dataDir)) {
    UseMemory("cannot use the data folder " + Quoted(dataDir.string()) + (ec ? " (" + ec.message() + ")" : ""));
    return false;
  }

  const std::filesystem::path path = dataDir / kFileName;
  OpenResult result;
  std::string error;
  std::vector<store::StoredRow> salvaged;
  auto db = SqliteStore::Open(path.string(), busyTimeoutMs_, &result, &error, &salvaged);
  std::string note;  // said in the same line as the outcome
  if (result == OpenResult::Unreadable) {
    // The failed open has already closed its connection, leaving the log files in place, so the
    // whole set can be renamed.
    auto aside = store::MoveCorruptFileAside(path);
    if (!aside) {
      UseMemory(Quoted(path.string()) + " is unreadable (" + error + ") and could not be moved aside; it is left as it was");
      return false;
    }
    note = Quoted(path.string()) + " was unreadable (" + error + "); moved it to " + Quoted(aside->string());
    // No `salvaged` is passed this time; the rows from the first attempt must stay as they are.
    db = SqliteStore::Open(path.string(), busyTimeoutMs_, &result, &error);
  }
  if (result == OpenResult::Ok && !salvaged.empty() && !db->WriteRows(salvaged)) {
    note += "; the " + std::to_string(salvaged.size()) + " readable values could not be copied (" + db->error() + ")";
  } else if (!salvaged.empty()) {
    note += "; kept the " + std::to_string(salvaged.size()) + " values still readable";
  }
  if (result != OpenResult::Ok) {
    UseMemory((note.empty() ? "" : note + "; ") + "cannot open " + Quoted(path.string()) + " (" + error + ")");
    // UseMemory has just replaced db_, so the rescued rows can still serve this run from memory.
    if (db_) db_->WriteRows(salvaged);
    return false;
  }
  if (!note.empty()) log::Error("[Preferences] " + note + " and started a fresh store");
  db_ = std::move(db);
  file_ = path;
  return true;
}

bool Preferences::Recover() const {
  // A memory store has no file to replace, and a busy or full database is not damage, so those
  // failures go back to the caller.
  if (file_.empty() || !db_ || !db_->corrupt()) return false;
  // Copied now because ReadAll may overwrite the error text and the store is about to be
  // destroyed.
  const std::string damage = db_->error();
  std::vector<store::StoredRow> salvaged;
  db_->ReadAll(&salvaged);  // every row still readable around the bad pages
  const std::vector<store::StoredRow> rows = seen_->Merge(salvaged);
  // Without this, closing could copy the log into the damaged file and delete it. The connection
  // must then be closed before the files are renamed.
  db_->KeepFilesOnClose();
  db_.reset();
  const std::filesystem::path path = file_;
  file_.clear();
  const std::string what = Quoted(path.string()) + " is damaged (" + damage + ")";
  auto aside = store::MoveCorruptFileAside(path);
  // Starting as Failed sends a failed move down the same path as a failed open.
  OpenResult result = OpenResult::Failed;
  std::string error = "it could not be moved aside";
  std::unique_ptr<SqliteStore> fresh;
  if (aside) fresh = SqliteStore::Open(path.string(), busyTimeoutMs_, &result, &error);
  if (result != OpenResult::Ok) {
    UseMemory(what + "; cannot start a fresh store (" + error + ")");
  } else {
    db_ = std::move(fresh);
    file_ = path;
    log::Error("[Preferences] " + what + "; moved it to " + Quoted(aside->string()) +
               " and started a fresh store with the " + std::to_string(rows.size()) + " values still known");
  }
  // Fills whichever store is now in place, the fresh file or the memory fallback.
  if (db_ && !db_->WriteRows(rows))
    log::Error("[Preferences] could not copy the known values into the fresh store (" + db_->error() + ")");
  // True also for the memory fallback, so the caller's operation is still retried there.
  return db_ != nullptr;
}

template <class Op>
bool Preferences::Attempt(Op op) const {
  SqliteStore* db = Db();
  if (!db) return false;
  if (op(*db)) return true;
  // Recover destroys the store `db` points to, so the retry must use db_. An operation may
  // therefore run twice, but no more.
  return Recover() && op(*db_);
}

// Leaves file_ alone: it must already be empty, or persistent() would report a file that is not in
// use.
void Preferences::UseMemory(const std::string& why, log::Level level) const {
  OpenResult result;
  std::string error;
  db_ = SqliteStore::Open(":memory:", busyTimeoutMs_, &result, &error);
  opened_ = true;
  if (db_)
    log::Write(level, "[Preferences] " + why + "; values are kept in memory for this run");
  else
    log::Error("[Preferences] " + why + "; no store at all (" + error + "): reads give the defaults, writes fail");
}

store::SqliteStore* Preferences::Db() const {
  // opened_ limits this fallback to one try; if even memory fails, later calls get null.
  if (!opened_) UseMemory("used before Open", log::Level::Warning);
  return db_.get();
}

bool Preferences::Read(std::string_view key, StoredValue* out) const {
  if (!Attempt([&](SqliteStore& db) { return db.Read(key, out); })) {
    log::Once(log::Level::Error, "preferences:unreadable",
              "[Preferences] cannot read " + Quoted(key) + " (" + (db_ ? db_->error() : "no store") +
                  "); reads give the defaults");
    return false;
  }
  // Absent results are noted too, but failed reads are not, since they would wrongly mark a
  // salvageable row as deleted.
  seen_->Note(key, *out);
  return out->type != ValueType::Absent;
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
  StoredValue v;
  if (!Read(key, &v)) return defaultValue;
  // No conversion between types: a stored 2.0 is a Real and gives the default here.
  if (v.type != ValueType::Integer) {
    // Stored integers have 64 bits, so 3000000000 is reported rather than cut down to an int.
    ReportWrongType(key, v, "an int");
  } else if (v.integer < std::numeric_limits<int>::min() || v.integer > std::numeric_limits<int>::max()) {
    ReportWrongType(key, v, "an int", "an int out of range");
  } else {
    return static_cast<int>(v.integer);
  }
  return defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
  StoredValue v;
  if (!Read(key, &v)) return defaultValue;
  if (v.type != ValueType::Real) {
    // A finite double such as 1e39 is beyond float and its conversion would be undefined;
    // infinities pass through unchanged.
    ReportWrongType(key, v, "a float");
  } else if (std::isfinite(v.real) && std::fabs(v.real) > FLT_MAX) {
    ReportWrongType(key, v, "a float", "a float out of range");
  } else {
    return static_cast<float>(v.real);
  }
  return defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
  StoredValue v;
  if (!Read(key, &v)) return std::string(defaultValue);
  if (v.type == ValueType::Text) return std::move(v.text);
  ReportWrongType(key, v, "a string");
  return std::string(defaultValue);
}

// True for a value of any type, so a key can exist while a getter of another type returns its
// default.
bool Preferences::HasKey(std::string_view key) const {
  StoredValue v;
  return Read(key, &v);
}

bool Preferences::Committed(bool ok, std::string_view key, std::string_view what) const {
  if (!ok) {
    std::string reason = db_ ? db_->error() : "no store";
    log::Error("[Preferences] could not " + std::string(what) + " " + Quoted(key) + " (" + reason + ")");
  } else {
    store::AfterCommit();
  }
  return ok;
}

bool Preferences::SetInt(std::string_view key, int value) {
  if (!Committed(Attempt([&](SqliteStore& db) { return db.WriteInteger(key, value); }), key, "write")) return false;
  // Noted only after the commit, so a failed write never reaches a replacement file.
  seen_->Note(key, {ValueType::Integer, value, 0, {}});
  if (trace_) TraceLine(*trace_, "store").Str("key", key).Int("value", value);
  return true;
}

bool Preferences::SetFloat(std::string_view key, float value) {
  if (std::isnan(value)) {
    // SQLite would store NaN as NULL, which reads back as no value at all.
    log::Error("[Preferences] could not write " + Quoted(key) + " (NaN is not a storable float)");
    return false;
  }
  // Widening float to double is exact, so GetFloat returns the same value.
  if (!Committed(Attempt([&](SqliteStore& db) { return db.WriteReal(key, value); }), key, "write")) return false;
  seen_->Note(key, {ValueType::Real, 0, value, {}});
  if (trace_) TraceLine(*trace_, "store").Str("key", key).Num("value", value);
  return true;
}

bool Preferences::SetString(std::string_view key, std::string_view value) {
  if (!Committed(Attempt([&](SqliteStore& db) { return db.WriteText(key, value); }), key, "write")) return false;
  seen_->Note(key, {ValueType::Text, 0, 0, std::string(value)});
  if (trace_) TraceLine(*trace_, "store").Str("key", key).Str("value", value);
  return true;
}

// Deleting a key that is not there also succeeds, and is noted and traced alike.
bool Preferences::DeleteKey(std::string_view key) {
  if (!Committed(Attempt([&](SqliteStore& db) { return db.Remove(key); }), key, "delete")) return false;
  seen_->Note(key, {});
  if (trace_) TraceLine(*trace_, "store").Str("key", key).Raw("value", "null");
  return true;
}

bool Preferences::DeleteAll() {
  std::vector<std::string> removed;
  // If damage is met here, Recover first copies the known rows into the new store, and the retry
  // then deletes them and lists their keys.
  if (!Attempt([&](SqliteStore& db) { return db.RemoveAll(&removed); })) {
    log::Error("[Preferences] could not delete all keys (" + std::string(db_ ? db_->error() : "no store") + ")");
    return false;
  }
  store::AfterCommit();
  *seen_ = {};
  // Must follow the reset above, which would clear the flag. From here Merge ignores salvaged rows
  // and keeps only later values.
  seen_->clearedAll = true;
  if (trace_)
    for (const std::string& key : removed) TraceLine(*trace_, "store").Str("key", key).Raw("value", "null");
  return true;
}

bool Preferences::Save() {
  // Goes through Attempt because copying the log can itself run into damage.
  if (Attempt([](SqliteStore& db) { return db.Checkpoint(); })) return true;
  log::Error("[Preferences] could not save (" + std::string(db_ ? db_->error() : "no store") + ")");
  return false;
}

}  // namespace engine
