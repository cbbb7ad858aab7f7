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
#include "tests/support/game_world_test.h"

// SetUp builds in order: the world, its services, the board, then a camera and a player tied to
// the level. Derived fixtures call it before adding nodes or hands, because AddHand parents to the
// player and links to the level.
class BoardTest : public test_support::PlayBoardTest {
 protected:
  void SetUp() override {
    NewWorld(3);
    AddPlayServices();
    dataDir = TempDir("lr_board_");
    game::InstallLocalAnalytics(*world, dataDir).Start();
    BuildPlayBoard();
    auto* cam = world->CreateGameObject("Main Camera")->AddComponent<engine::Camera>();
    cam->orthographicSize = 8.9f;
    auto* playerObject = world->CreateGameObject("Player", levelObject);
    player = playerObject->AddComponent<PlayerController>();
    level->player = player;
  }
  // The world ends first, so the analytics given dataDir is gone before the directory is deleted.
  void TearDown() override {
    EndWorld();
    std::filesystem::remove_all(dataDir);
  }

  // Adds a kinematic hand at world position p and links it to the level, its body and the player's
  // slot for that side; a second hand of the same mode replaces the first in that slot. holding
  // may be null for a hand on no node.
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
    // The link goes both ways: the hand knows its node, and the node is marked as taken.
    if (holding) holding->hasHand = true;
    (mode == HandMode::Left ? player->leftHand : player->rightHand) = h;
    return h;
  }
  std::filesystem::path dataDir;
  // Null until SetUp has run; AddHand dereferences it.
  PlayerController* player = nullptr;
};
