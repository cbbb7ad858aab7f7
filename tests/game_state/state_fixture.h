// A World with an open preferences store in a fresh temporary folder, wired as the game's world.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/preferences.h"
#include "game/flow/boot.h"
#include "game/support/runtime.h"

class StateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetEcho(false);
    dir = std::filesystem::temp_directory_path() /
          ("lr_state_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    NewWorld();
  }
  void TearDown() override {
    EndWorld();
    std::filesystem::remove_all(dir);
  }
  // A new process start on the same data folder.
  void NewWorld() {
    EndWorld();
    world = std::make_unique<engine::World>(1);
    game::SetWorld(world.get());
    world->trace().SetListener([this](const std::string& l) { trace.push_back(l); });
    prefs = &world->AddService<engine::Preferences>(&world->trace());
    ASSERT_TRUE(prefs->Open(dir));
  }
  void EndWorld() {
    world.reset();
    game::SetWorld(nullptr);
    game::ResetGameState();
  }
  bool Traced(const std::string& fragment) const {
    for (const auto& l : trace)
      if (l.find(fragment) != std::string::npos) return true;
    return false;
  }

  std::filesystem::path dir;
  std::unique_ptr<engine::World> world;
  engine::Preferences* prefs = nullptr;
  std::vector<std::string> trace;
};
