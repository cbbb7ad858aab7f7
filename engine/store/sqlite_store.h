// One SQLite connection holding the preferences table, with its statements prepared once.
// Internal to the store module: it reports SQLite's own errors and leaves policy (defaults,
// logging, fallbacks) to Preferences.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::store {

enum class ValueType { Absent, Integer, Real, Text, Other };

struct StoredValue {
  ValueType type = ValueType::Absent;
  int64_t integer = 0;
  double real = 0;
  std::string text;
};

struct StoredRow {
  std::string key;
  StoredValue value;
};

enum class OpenResult {
  Ok,
  Unreadable,  // the file exists but is not a database, or a page of it fails the integrity check
  Failed,      // it cannot be opened or created at all
};

class SqliteStore {
 public:
  // `location` is a file path or ":memory:". The whole file is checked at open; when it is
  // Unreadable, the rows that could still be read go to `salvaged` (when given).
  static std::unique_ptr<SqliteStore> Open(const std::string& location, int busyTimeoutMs, OpenResult* result,
                                           std::string* error, std::vector<StoredRow>* salvaged = nullptr);
  ~SqliteStore();
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  // Each returns false on an SQLite error; error() then says what went wrong.
  bool Read(std::string_view key, StoredValue* out);
  bool WriteInteger(std::string_view key, int64_t value);
  bool WriteReal(std::string_view key, double value);
  bool WriteText(std::string_view key, std::string_view value);
  bool Remove(std::string_view key);
  bool RemoveAll(std::vector<std::string>* removedKeys);
  // Writes every row (null and binary values are left out) in one transaction.
  bool WriteRows(const std::vector<StoredRow>& rows);
  bool Checkpoint();
  void SetBusyTimeout(int ms);
  // Every row it can read, in key order (scanning from both ends past a bad page); false when a
  // page could not be read.
  bool ReadAll(std::vector<StoredRow>* out);
  // Closing will then leave the files exactly as they are: the log is neither copied into the
  // database nor deleted (for a file about to be set aside).
  void KeepFilesOnClose();

  const std::string& error() const { return error_; }
  // The last failure was a damaged or foreign file rather than a busy or full one.
  bool corrupt() const { return corrupt_; }

 private:
  struct Statements;
  explicit SqliteStore(sqlite3* db);
  bool Prepare();
  bool Fail(int code);
  // Runs a query of (key, value) rows into `out`, up to its end or first error; SQLite's result.
  int Scan(const char* sql, std::vector<StoredRow>* out);
  template <class BindValue>
  bool Write(std::string_view key, BindValue bind);

  sqlite3* db_;
  std::unique_ptr<Statements> st_;
  std::string error_;
  bool corrupt_ = false;
};

}  // namespace engine::store
