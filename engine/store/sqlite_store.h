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

enum class OpenResult {
  Ok,
  Unreadable,  // the file exists but is not a database (or its schema is corrupt)
  Failed,      // it cannot be opened or created at all
};

class SqliteStore {
 public:
  // `location` is a file path or ":memory:".
  static std::unique_ptr<SqliteStore> Open(const std::string& location, int busyTimeoutMs, OpenResult* result,
                                           std::string* error);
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
  bool Checkpoint();
  void SetBusyTimeout(int ms);

  const std::string& error() const { return error_; }

 private:
  struct Statements;
  explicit SqliteStore(sqlite3* db);
  bool Prepare();
  bool Fail(int code);
  template <class BindValue>
  bool Write(std::string_view key, BindValue bind);

  sqlite3* db_;
  std::unique_ptr<Statements> st_;
  std::string error_;
};

}  // namespace engine::store
