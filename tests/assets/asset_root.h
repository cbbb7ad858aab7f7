// Test helpers: a temporary asset folder filled with inline text, and a catcher of log lines.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace engine::testing {

class AssetRoot {
 public:
  AssetRoot() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = std::filesystem::temp_directory_path() / ("lr_assets_" + std::to_string(getpid())) / name;
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~AssetRoot() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    std::filesystem::remove(dir_.parent_path(), ec);  // only once empty
  }
  AssetRoot(const AssetRoot&) = delete;
  AssetRoot& operator=(const AssetRoot&) = delete;

  const std::filesystem::path& dir() const { return dir_; }

  void Write(const std::string& relative, std::string_view text) const {
    auto file = dir_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

 private:
  std::filesystem::path dir_;
};

// Error lines written to the log while it lives (the stderr echo is off meanwhile).
class ErrorLog {
 public:
  ErrorLog() {
    log::SetEcho(false);
    sink_ = log::AddSink([this](log::Level level, std::string_view text) {
      if (level == log::Level::Error) lines.emplace_back(text);
    });
  }
  ~ErrorLog() {
    log::RemoveSink(sink_);
    log::SetEcho(true);
  }
  ErrorLog(const ErrorLog&) = delete;
  ErrorLog& operator=(const ErrorLog&) = delete;

  std::vector<std::string> lines;

 private:
  int sink_ = 0;
};

}  // namespace engine::testing
