// A fresh data folder per test, the log captured, and a second, plain SQLite connection to look at
// the file the way another process would.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetEcho(false);
    engine::log::ResetOnce();
    // The sink holds `this`, so TearDown must take it out before the fixture is destroyed.
    sink_ = engine::log::AddSink([this](engine::log::Level, std::string_view text) { logs.emplace_back(text); });
    // The process id keeps test processes that run side by side apart, and the test name does the
    // same within one process. The folder itself is not created here; Open or the test does that.
    dir = std::filesystem::temp_directory_path() /
          ("lr_store_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A killed run leaves its folder behind, and a later process can get the same id.
    std::filesystem::remove_all(dir);
  }
  void TearDown() override {
    engine::log::RemoveSink(sink_);
    std::filesystem::remove_all(dir);
  }

  // Counts matching lines, not matches: a line holding the fragment twice counts once.
  int LogsWith(std::string_view fragment) const {
    return static_cast<int>(std::count_if(logs.begin(), logs.end(),
                                          [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
  }

  std::filesystem::path dir;
  std::vector<std::string> logs;

 private:
  int sink_ = 0;
};

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Another connection to a database file.
class RawDb {
 public:
  explicit RawDb(const std::filesystem::path& file) {
    // Without SQLITE_OPEN_CREATE a missing file is a test failure rather than a new, empty
    // database. ADD_FAILURE is used because the fatal ASSERT macros cannot appear in a
    // constructor.
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db_);
  }
  ~RawDb() { sqlite3_close(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  void Exec(const std::string& sql) {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
  }
  // The first column of the first row as text ("<no row>" when there is none); ?1 is bound to `param`.
  std::string One(const std::string& sql, std::string_view param = {}) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
      std::string err = sqlite3_errmsg(db_);
      sqlite3_finalize(s);
      return "<error: " + err + ">";
    }
    // Binding index 1 in a statement without parameters would be a range error, so plain queries
    // skip it.
    if (sqlite3_bind_parameter_count(s) > 0)
      sqlite3_bind_text64(s, 1, param.data(), param.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    std::string out = "<no row>";
    if (sqlite3_step(s) == SQLITE_ROW) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      // The length is asked for after the text conversion, so it counts the bytes of that text,
      // embedded NULs included. An integer 7 comes out as "7", and SQL NULL as an empty string.
      out.assign(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    }
    // Finalizing frees the column text, so `out` has to own its copy by now.
    sqlite3_finalize(s);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};
