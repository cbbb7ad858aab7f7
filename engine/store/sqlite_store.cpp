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

// PRAGMA quick_check reads every page of the file; its first row is "ok" when all are sound.
// SQLITE_OK, SQLITE_CORRUPT for a damaged page, or the error that stopped the check.
int QuickCheck(sqlite3* db, std::string* problem) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &s, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    std::string row = text ? text : "";
    rc = row == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
    if (rc != SQLITE_OK) *problem = "integrity check: " + row;
  } else {
    *problem = sqlite3_errmsg(db);
  }
  sqlite3_finalize(s);
  return rc;
}

void ReadColumn(sqlite3_stmt* s, int col, StoredValue* out) {
  *out = StoredValue{};
  switch (sqlite3_column_type(s, col)) {
    case SQLITE_INTEGER:
      out->type = ValueType::Integer;
      out->integer = sqlite3_column_int64(s, col);
      break;
    case SQLITE_FLOAT:
      out->type = ValueType::Real;
      out->real = sqlite3_column_double(s, col);
      break;
    case SQLITE_TEXT: {
      out->type = ValueType::Text;
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
      out->text.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, col)));
      break;
    }
    default:
      out->type = ValueType::Other;
  }
}

std::string ColumnText(sqlite3_stmt* s, int col) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
  return {text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, col))};
}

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
                                               std::string* error, std::vector<StoredRow>* salvaged) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(location.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    *result = IsUnreadable(rc) ? OpenResult::Unreadable : OpenResult::Failed;
    sqlite3_close(db);
    return nullptr;
  }
  std::unique_ptr<SqliteStore> store(new SqliteStore(db));
  // Until the file has shown itself readable, closing must not touch the log next to it: that log
  // may hold the last writes of a file that is set aside as unreadable.
  store->KeepFilesOnClose();
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, busyTimeoutMs);
  // Every page is checked before anything is written, so a damaged file is set aside exactly as
  // it was found. A damaged table page passes everything else and fails only the writes that
  // reach it.
  rc = QuickCheck(db, error);
  // WAL with synchronous=NORMAL: a commit is in the log before the call returns, so it survives a
  // crash of the game; only a power loss can take back the last commits.
  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", kSchema}) {
    if (rc != SQLITE_OK) break;
    rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) *error = sqlite3_errmsg(db);
  }
  if (rc == SQLITE_OK && !store->Prepare()) {
    rc = sqlite3_extended_errcode(db);
    *error = sqlite3_errmsg(db);
  }
  if (rc != SQLITE_OK) {
    *result = IsUnreadable(rc) ? OpenResult::Unreadable : OpenResult::Failed;
    if (salvaged && *result == OpenResult::Unreadable) store->ReadAll(salvaged);
    return nullptr;
  }
  int off = 0;
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &off);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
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
  corrupt_ = IsUnreadable(code) || IsUnreadable(sqlite3_extended_errcode(db_));
  return false;
}

void SqliteStore::KeepFilesOnClose() {
  int on = 1;
  sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &on);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

bool SqliteStore::ReadAll(std::vector<StoredRow>* out) {
  // A scan stops at the first page it cannot read; a second one from the other end gets the rows
  // beyond it, so one bad page loses only its own rows.
  std::vector<StoredRow> rows, tail;
  int rc = Scan("SELECT key, value FROM preferences ORDER BY key", &rows);
  if (rc != SQLITE_DONE) {
    Scan("SELECT key, value FROM preferences ORDER BY key DESC", &tail);
    const std::string last = rows.empty() ? std::string() : rows.back().key;
    for (auto it = tail.rbegin(); it != tail.rend(); ++it)
      if (rows.empty() || it->key > last) rows.push_back(std::move(*it));
  }
  out->insert(out->end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  return rc == SQLITE_DONE || Fail(rc);
}

int SqliteStore::Scan(const char* sql, std::vector<StoredRow>* out) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      StoredRow row{ColumnText(s, 0), {}};
      ReadColumn(s, 1, &row.value);
      out->push_back(std::move(row));
    }
  }
  sqlite3_finalize(s);
  return rc;
}

bool SqliteStore::Read(std::string_view key, StoredValue* out) {
  Use s(st_->read);
  if (int rc = BindKey(*s, key); rc != SQLITE_OK) return Fail(rc);
  int rc = sqlite3_step(*s);
  *out = StoredValue{};
  if (rc == SQLITE_DONE) return true;
  if (rc != SQLITE_ROW) return Fail(rc);
  ReadColumn(*s, 0, out);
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
  while ((rc = sqlite3_step(*s)) == SQLITE_ROW) keys.push_back(ColumnText(*s, 0));
  if (rc != SQLITE_DONE) return Fail(rc);
  if (removedKeys) *removedKeys = std::move(keys);
  return true;
}

bool SqliteStore::WriteRows(const std::vector<StoredRow>& rows) {
  if (int rc = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr); rc != SQLITE_OK) return Fail(rc);
  bool ok = true;
  for (const StoredRow& r : rows) {
    if (r.value.type == ValueType::Integer) ok = WriteInteger(r.key, r.value.integer);
    else if (r.value.type == ValueType::Real) ok = WriteReal(r.key, r.value.real);
    else if (r.value.type == ValueType::Text) ok = WriteText(r.key, r.value.text);
    if (!ok) break;
  }
  int rc = sqlite3_exec(db_, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
  if (ok && rc != SQLITE_OK) return Fail(rc);
  return ok;
}

bool SqliteStore::Checkpoint() {
  // PASSIVE never waits for other connections; it syncs what it copies into the main file.
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK) return Fail(rc);
  return true;
}

void SqliteStore::SetBusyTimeout(int ms) { sqlite3_busy_timeout(db_, ms); }

}  // namespace engine::store
