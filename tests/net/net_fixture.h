// A local server, a scratch folder, an HTTP client whose stall limit is one second, and a pump
// loop that waits for the workers between virtual frames (bounded, never a wall-clock assert).
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/net/http.h"
#include "tests/net/local_server.h"

namespace net_test {

struct Outcome {
  int calls = 0;
  engine::net::HttpResult result;
};

inline engine::net::HttpOptions QuickStallOptions() {
  engine::net::HttpOptions o;
  o.lowSpeedBytesPerSecond = 100;  // the stall route sends 10 bytes, then nothing
  o.lowSpeedSeconds = 1;
  o.connectTimeoutSeconds = 5;
  return o;
}

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// The names in a folder, sorted.
inline std::vector<std::string> Listing(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class NetTest : public ::testing::Test {
 protected:
  static constexpr int kMaxFrames = 2000;  // at 50 ms of waiting each: far beyond any case here

  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("lr_net_" + std::to_string(::getpid()) + "_" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::log::SetEcho(false);
    sink = engine::log::AddSink([this](engine::log::Level level, std::string_view text) {
      logs.emplace_back(level, std::string(text));
    });
    http = std::make_unique<engine::net::Http>(QuickStallOptions());
  }
  void TearDown() override {
    http.reset();
    engine::log::RemoveSink(sink);
    engine::log::SetEcho(true);
    std::filesystem::remove_all(dir);
  }

  engine::net::HttpDone Record(Outcome& o) {
    return [&o](engine::net::HttpResult r) {
      ++o.calls;
      o.result = std::move(r);
    };
  }
  // Pumps frame by frame until `done` holds, waiting for a delivery between frames.
  void PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < kMaxFrames && !done(); ++i) {
      http->Pump();
      if (!done()) http->WaitForDelivery(std::chrono::milliseconds(50));
    }
  }
  Outcome Get(const std::string& url) {
    Outcome o;
    http->Get(url, Record(o));
    PumpUntil([&] { return o.calls > 0; });
    return o;
  }
  Outcome Download(const std::string& url, const std::filesystem::path& target) {
    Outcome o;
    http->Download(url, target, Record(o));
    PumpUntil([&] { return o.calls > 0; });
    return o;
  }
  bool LogHas(const std::string& part) const {
    for (auto& [level, text] : logs)
      if (text.find(part) != std::string::npos) return true;
    return false;
  }

  LocalServer server;
  std::filesystem::path dir;
  std::unique_ptr<engine::net::Http> http;
  std::vector<std::pair<engine::log::Level, std::string>> logs;
  int sink = 0;
};

}  // namespace net_test
