// A board built in code: a level with nodes, a character with two hands, and the level
// controller, in a headless World with the services play needs.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/install_audio.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/store/preferences.h"
#include "engine/tween/tweens.h"
#include "game/character/hand_controller.h"
#include "game/character/player_controller.h"
#include "game/play/game_controller.h"
#include "game/play/level.h"
#include "game/board/node.h"
#include "game/services/local_analytics.h"
#include "game/flow/boot.h"
#include "game/state/game_manager.h"
#include "game/support/runtime.h"
#include "game/support/sound_manager.h"

class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetEcho(false);
    world = std::make_unique<engine::World>(3);
    game::SetWorld(world.get());
    world->trace().SetListener([this](const std::string& l) { trace.push_back(l); });
    world->AddService<engine::Preferences>(&world->trace());
    world->AddService<engine::Tweens>(*world);
    world->AddService<engine::Physics2D>(*world);
    world->AddService<engine::Input>(&world->trace());
    engine::InstallAudio(*world, engine::AudioOutput::Silent);
    dataDir = std::filesystem::temp_directory_path() /
              ("lr_board_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    game::InstallLocalAnalytics(*world, dataDir).Start();
    world->CreateGameObject("GameManager")->AddComponent<GameManager>();
    auto* cam = world->CreateGameObject("Main Camera")->AddComponent<engine::Camera>();
    cam->orthographicSize = 8.9f;
    controller = world->CreateGameObject("GameController")->AddComponent<GameController>();
    levelObject = world->CreateGameObject("Level", controller->gameObject());
    level = levelObject->AddComponent<Level>();
    auto* playerObject = world->CreateGameObject("Player", levelObject);
    player = playerObject->AddComponent<PlayerController>();
    level->player = player;
    controller->level = level;
    controller->IsPlaying = true;
  }
  void TearDown() override {
    world.reset();
    std::filesystem::remove_all(dataDir);
    game::SetWorld(nullptr);
    game::ResetGameState();
    GameController::Instance.reset();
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
  HandController* AddHand(HandMode mode, engine::Vec2 p, Node* holding) {
    auto* go = world->CreateGameObject(mode == HandMode::Left ? "HandLeft" : "HandRight", player->gameObject());
    go->transform().SetPosition({p.x, p.y, 0});
    go->SetTag("Hand");
    auto* rb = go->AddComponent<engine::Rigidbody2D>();
    rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
    auto* h = go->AddComponent<HandController>();
    h->HandMode = mode;
    h->currentNode = holding;
    h->level = level;
    h->rigidbody = rb;
    if (holding) holding->hasHand = true;
    (mode == HandMode::Left ? player->leftHand : player->rightHand) = h;
    return h;
  }
  bool Traced(const std::string& fragment) const {
    for (const auto& l : trace)
      if (l.find(fragment) != std::string::npos) return true;
    return false;
  }
  int CountTraced(const std::string& fragment) const {
    int n = 0;
    for (const auto& l : trace)
      if (l.find(fragment) != std::string::npos) ++n;
    return n;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(1.0 / 60);
  }

  std::filesystem::path dataDir;
  std::unique_ptr<engine::World> world;
  GameController* controller = nullptr;
  engine::GameObject* levelObject = nullptr;
  Level* level = nullptr;
  PlayerController* player = nullptr;
  std::vector<std::string> trace;
};
