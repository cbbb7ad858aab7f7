#include "engine/store/sqlite_store.h"

#include <sqlite3.h>

namespace engine::store {

namespace {

// The value column has no declared type, so each value keeps the SQLite type it was bound with.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

bool IsUnreadable(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A prepared statement that is reset and unbound when the call that used it ends, so no read
// transaction stays open between calls.
class Use {
 public:
  explicit Use(sqlite3_stmt* s) : s_(s) {}
  ~Use() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  sqlite3_stmt* operator*() const { return s_; }

 private:
  sqlite3_stmt* s_;
};

int BindKey(sqlite3_stmt* s, std::string_view key) {
  return sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

}  // namespace

struct SqliteStore::Statements {
  sqlite3_stmt* read = nullptr;
  sqlite3_stmt* write = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;

  ~Statements() {
    for (sqlite3_stmt* s : {read, write, remove, removeAll}) sqlite3_finalize(s);
  }
};

SqliteStore::SqliteStore(sqlite3* db) : db_(db), st_(std::make_unique<Statements>()) {}

SqliteStore::~SqliteStore() {
  st_.reset();  // statements go before the connection
  sqlite3_close(db_);
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& location, int busyTimeoutMs, OpenResult* result,
                                               std::string* error) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(location.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    *result = IsUnreadable(rc) ? OpenResult::Unreadable : OpenResult::Failed;
    sqlite3_close(db);
    return nullptr;
  }
  std::unique_ptr<SqliteStore> store(new SqliteStore(db));
  // Until the file has shown itself readable, closing must not delete the log next to it: that log
  // may hold the last writes of a file that is set aside as unreadable.
  int keepLog = 1;
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keepLog);
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, busyTimeoutMs);
  // WAL with synchronous=NORMAL: a commit is in the log before the call returns, so it survives a
  // crash of the game; only a power loss can take back the last commits.
  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", kSchema}) {
    rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) break;
  }
  if (rc == SQLITE_OK && !store->Prepare()) rc = sqlite3_extended_errcode(db);
  if (rc != SQLITE_OK) {
    *error = sqlite3_errmsg(db);
    *result = IsUnreadable(rc) ? OpenResult::Unreadable : OpenResult::Failed;
    return nullptr;
  }
  keepLog = 0;
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keepLog);
  *result = OpenResult::Ok;
  return store;
}

bool SqliteStore::Prepare() {
  struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } const all[] = {
      {&st_->read, "SELECT value FROM preferences WHERE key = ?1"},
      {&st_->write,
       "INSERT INTO preferences (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
      {&st_->remove, "DELETE FROM preferences WHERE key = ?1"},
      {&st_->removeAll, "DELETE FROM preferences RETURNING key"},
  };
  for (const auto& p : all)
    if (sqlite3_prepare_v3(db_, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.stmt, nullptr) != SQLITE_OK) return false;
  return true;
}

bool SqliteStore::Fail(int code) {
  error_ = sqlite3_errmsg(db_);
  if (error_.empty()) error_ = sqlite3_errstr(code);
  return false;
}

bool SqliteStore::Read(std::string_view key, StoredValue* out) {
  Use s(st_->read);
  if (int rc = BindKey(*s, key); rc != SQLITE_OK) return Fail(rc);
  int rc = sqlite3_step(*s);
  *out = StoredValue{};
  if (rc == SQLITE_DONE) return true;
  if (rc != SQLITE_ROW) return Fail(rc);
  switch (sqlite3_column_type(*s, 0)) {
    case SQLITE_INTEGER:
      out->type = ValueType::Integer;
      out->integer = sqlite3_column_int64(*s, 0);
      break;
    case SQLITE_FLOAT:
      out->type = ValueType::Real;
      out->real = sqlite3_column_double(*s, 0);
      break;
    case SQLITE_TEXT: {
      out->type = ValueType::Text;
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(*s, 0));
      out->text.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(*s, 0)));
      break;
    }
    default:
      out->type = ValueType::Other;
  }
  return true;
}

template <class BindValue>
bool SqliteStore::Write(std::string_view key, BindValue bind) {
  Use s(st_->write);
  if (int rc = BindKey(*s, key); rc != SQLITE_OK) return Fail(rc);
  if (int rc = bind(*s); rc != SQLITE_OK) return Fail(rc);
  // Outside an explicit transaction the statement commits on its own before step returns.
  if (int rc = sqlite3_step(*s); rc != SQLITE_DONE) return Fail(rc);
  return true;
}

bool SqliteStore::WriteInteger(std::string_view key, int64_t value) {
  return Write(key, [value](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 2, value); });
}

bool SqliteStore::WriteReal(std::string_view key, double value) {
  return Write(key, [value](sqlite3_stmt* s) { return sqlite3_bind_double(s, 2, value); });
}

bool SqliteStore::WriteText(std::string_view key, std::string_view value) {
  return Write(key, [value](sqlite3_stmt* s) {
    return sqlite3_bind_text64(s, 2, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  });
}

bool SqliteStore::Remove(std::string_view key) {
  Use s(st_->remove);
  if (int rc = BindKey(*s, key); rc != SQLITE_OK) return Fail(rc);
  if (int rc = sqlite3_step(*s); rc != SQLITE_DONE) return Fail(rc);
  return true;
}

bool SqliteStore::RemoveAll(std::vector<std::string>* removedKeys) {
  Use s(st_->removeAll);
  std::vector<std::string> keys;
  int rc;
  while ((rc = sqlite3_step(*s)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(*s, 0));
    keys.emplace_back(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(*s, 0)));
  }
  if (rc != SQLITE_DONE) return Fail(rc);
  if (removedKeys) *removedKeys = std::move(keys);
  return true;
}

bool SqliteStore::Checkpoint() {
  // PASSIVE never waits for other connections; it syncs what it copies into the main file.
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK) return Fail(rc);
  return true;
}

void SqliteStore::SetBusyTimeout(int ms) { sqlite3_busy_timeout(db_, ms); }

}  // namespace engine::store
