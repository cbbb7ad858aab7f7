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
#include "tests/support/game_world_test.h"

class StateTest : public test_support::GameWorldTest {
 protected:
  void SetUp() override {
    dir = TempDir("lr_state_");
    std::filesystem::remove_all(dir);
    NewWorld();
  }
  void TearDown() override {
    EndWorld();
    std::filesystem::remove_all(dir);
  }
  // A new process start on the same data folder.
  void NewWorld() {
    GameWorldTest::NewWorld(1);
    prefs = &world->AddService<engine::Preferences>(&world->trace());
    ASSERT_TRUE(prefs->Open(dir));
  }

  std::filesystem::path dir;
  engine::Preferences* prefs = nullptr;
};
