// The World every game test starts from: headless, wired as the game's world, recording its trace,
// with the services play needs; and the play board built on it (the game state, the level
// controller playing an empty level). Fixtures derive from these instead of setting up their own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/install_audio.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/store/preferences.h"
#include "engine/tween/tweens.h"
#include "game/board/node.h"
#include "game/flow/boot.h"
#include "game/play/game_controller.h"
#include "game/play/level.h"
#include "game/state/game_manager.h"
#include "game/support/runtime.h"

namespace test_support {

class GameWorldTest : public ::testing::Test {
 protected:
  void TearDown() override { EndWorld(); }

  // A fresh World (a new process start); the previous one, if any, ends first.
  engine::World& NewWorld(uint64_t seed) {
    EndWorld();
    engine::log::SetEcho(false);
    world = std::make_unique<engine::World>(seed);
    game::SetWorld(world.get());
    world->trace().SetListener([this](const std::string& l) { trace.push_back(l); });
    return *world;
  }
  // What play needs: an in-memory store, tweens, physics, input and silent audio.
  void AddPlayServices() {
    world->AddService<engine::Preferences>(&world->trace());
    world->AddService<engine::Tweens>(*world);
    world->AddService<engine::Physics2D>(*world);
    world->AddService<engine::Input>(&world->trace());
    engine::InstallAudio(*world, engine::AudioOutput::Silent);
  }
  void EndWorld() {
    if (!world) return;
    world.reset();
    game::SetWorld(nullptr);
    game::ResetGameState();
    GameController::Instance.reset();
  }

  // A folder of this test's own under the temporary directory.
  static std::filesystem::path TempDir(const std::string& prefix) {
    return std::filesystem::temp_directory_path() /
           (prefix + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) world->Step(dt);
  }
  // Trace lines holding `a` (and `b`, when given).
  int CountTraced(const std::string& a, const std::string& b = "") const {
    int n = 0;
    for (const auto& l : trace) n += l.find(a) != std::string::npos && l.find(b) != std::string::npos;
    return n;
  }
  bool Traced(const std::string& a, const std::string& b = "") const { return CountTraced(a, b) > 0; }

  std::unique_ptr<engine::World> world;
  std::vector<std::string> trace;
};

// The game state and a level controller playing an empty level, ready for nodes and a character.
class PlayBoardTest : public GameWorldTest {
 protected:
  void BuildPlayBoard() {
    world->CreateGameObject("GameManager")->AddComponent<GameManager>();
    controller = world->CreateGameObject("GameController")->AddComponent<GameController>();
    levelObject = world->CreateGameObject("Level", controller->gameObject());
    level = levelObject->AddComponent<Level>();
    controller->level = level;
    controller->IsPlaying = true;
  }
  Node* AddNode(engine::Vec2 p, NodeType type = NodeType::Normal) {
    auto* go = world->CreateGameObject("Node" + std::to_string(level->listNodes.size()), levelObject);
    go->transform().SetPosition({p.x, p.y, 0});
    auto* n = go->AddComponent<Node>();
    n->nodeType = type;
    n->nodeId = static_cast<int>(level->listNodes.size());
    level->listNodes.emplace_back(n);
    return n;
  }

  GameController* controller = nullptr;
  engine::GameObject* levelObject = nullptr;
  Level* level = nullptr;
};

}  // namespace test_support
