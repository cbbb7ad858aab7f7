#include "engine/store/preferences.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/store/commit_hook.h"
#include "engine/store/corrupt_file.h"
#include "engine/store/sqlite_store.h"

namespace engine {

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

const char* Describe(const StoredValue& v) {
  switch (v.type) {
    case ValueType::Integer: return "an int";
    case ValueType::Real: return "a float";
    case ValueType::Text: return "a string";
    default: return "a null or binary value";
  }
}

void ReportWrongType(std::string_view key, const StoredValue& v, const char* wanted, const char* detail = nullptr) {
  std::string onceKey = std::string("preferences:") + wanted + ":" + std::string(key);
  log::Once(log::Level::Warning, onceKey,
            "[Preferences] " + Quoted(key) + " holds " + (detail ? detail : Describe(v)) + ", not " + wanted +
                "; reading the default");
}

}  // namespace

Preferences::Preferences(Trace* trace) : trace_(trace) {}

Preferences::~Preferences() = default;

void Preferences::SetBusyTimeout(int ms) {
  busyTimeoutMs_ = ms;
  if (db_) db_->SetBusyTimeout(ms);
}

bool Preferences::Open(const std::filesystem::path& dataDir) {
  db_.reset();
  file_.clear();
  opened_ = true;

  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (!std::filesystem::is_directory(dataDir)) {
    UseMemory("cannot use the data folder " + Quoted(dataDir.string()) + (ec ? " (" + ec.message() + ")" : ""));
    return false;
  }

  const std::filesystem::path path = dataDir / kFileName;
  OpenResult result;
  std::string error;
  auto db = SqliteStore::Open(path.string(), busyTimeoutMs_, &result, &error);
  std::string note;  // said in the same line as the outcome
  if (result == OpenResult::Unreadable) {
    auto aside = store::MoveCorruptFileAside(path);
    if (!aside) {
      UseMemory(Quoted(path.string()) + " is unreadable (" + error + ") and could not be moved aside; it is left as it was");
      return false;
    }
    note = Quoted(path.string()) + " was unreadable (" + error + "); moved it to " + Quoted(aside->string());
    db = SqliteStore::Open(path.string(), busyTimeoutMs_, &result, &error);
  }
  if (result != OpenResult::Ok) {
    UseMemory((note.empty() ? "" : note + "; ") + "cannot open " + Quoted(path.string()) + " (" + error + ")");
    return false;
  }
  if (!note.empty()) log::Error("[Preferences] " + note + " and started a fresh store");
  db_ = std::move(db);
  file_ = path;
  return true;
}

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
  if (!opened_) UseMemory("used before Open", log::Level::Warning);
  return db_.get();
}

namespace {

// True when a value is there; a failed read is logged once and reads as absent.
bool Read(SqliteStore* db, std::string_view key, StoredValue* out) {
  if (!db) return false;
  if (!db->Read(key, out)) {
    log::Once(log::Level::Error, "preferences:unreadable",
              "[Preferences] cannot read " + Quoted(key) + " (" + db->error() + "); reads give the defaults");
    return false;
  }
  return out->type != ValueType::Absent;
}

}  // namespace

int Preferences::GetInt(std::string_view key, int defaultValue) const {
  StoredValue v;
  if (!Read(Db(), key, &v)) return defaultValue;
  if (v.type != ValueType::Integer) {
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
  if (!Read(Db(), key, &v)) return defaultValue;
  if (v.type != ValueType::Real) {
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
  if (!Read(Db(), key, &v)) return std::string(defaultValue);
  if (v.type == ValueType::Text) return std::move(v.text);
  ReportWrongType(key, v, "a string");
  return std::string(defaultValue);
}

bool Preferences::HasKey(std::string_view key) const {
  StoredValue v;
  return Read(Db(), key, &v);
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
  SqliteStore* db = Db();
  if (!Committed(db && db->WriteInteger(key, value), key, "write")) return false;
  if (trace_) TraceLine(*trace_, "store").Str("key", key).Int("value", value);
  return true;
}

bool Preferences::SetFloat(std::string_view key, float value) {
  if (std::isnan(value)) {
    // SQLite would store NaN as NULL, which reads back as no value at all.
    log::Error("[Preferences] could not write " + Quoted(key) + " (NaN is not a storable float)");
    return false;
  }
  SqliteStore* db = Db();
  if (!Committed(db && db->WriteReal(key, value), key, "write")) return false;
  if (trace_) TraceLine(*trace_, "store").Str("key", key).Num("value", value);
  return true;
}

bool Preferences::SetString(std::string_view key, std::string_view value) {
  SqliteStore* db = Db();
  if (!Committed(db && db->WriteText(key, value), key, "write")) return false;
  if (trace_) TraceLine(*trace_, "store").Str("key", key).Str("value", value);
  return true;
}

bool Preferences::DeleteKey(std::string_view key) {
  SqliteStore* db = Db();
  if (!Committed(db && db->Remove(key), key, "delete")) return false;
  if (trace_) TraceLine(*trace_, "store").Str("key", key).Raw("value", "null");
  return true;
}

bool Preferences::DeleteAll() {
  SqliteStore* db = Db();
  std::vector<std::string> removed;
  if (!db || !db->RemoveAll(&removed)) {
    log::Error("[Preferences] could not delete all keys (" + std::string(db ? db->error() : "no store") + ")");
    return false;
  }
  store::AfterCommit();
  if (trace_)
    for (const std::string& key : removed) TraceLine(*trace_, "store").Str("key", key).Raw("value", "null");
  return true;
}

bool Preferences::Save() {
  SqliteStore* db = Db();
  if (db && db->Checkpoint()) return true;
  log::Error("[Preferences] could not save (" + std::string(db ? db->error() : "no store") + ")");
  return false;
}

}  // namespace engine
