#include "game/play/game_handler.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "game/character/hand_controller.h"
#include "game/character/player_controller.h"
#include "game/play/game_controller.h"
#include "game/play/level.h"

namespace {
GameController* Controller() { return GameController::Get(); }
bool PlayingNotEnding() { return PlayFlags::PlayingNotEnding(); }
}  // namespace

void GameHandler::Start() { isMove = false; }

void GameHandler::Update() {
  auto* input = world().Get<engine::Input>();
  if (!input) return;
  if (input->GetMouseButtonDown(0)) OnMouseDown0();
  if (input->GetMouseButtonUp(0)) OnMouseUp0();
  OnMouseDrag0();
}

void GameHandler::FixedUpdate() {
  // A drag in progress when the level starts ending is dropped without a release.
  if (isMove && Controller() && Controller()->IsEnding) {
    hand.reset();
    isMove = false;
  }
}

engine::Vec2 GameHandler::GetPos() const {
  auto* input = world().Get<engine::Input>();
  if (!input) return {};
  if (input->touchCount() > 0) return input->GetTouch(0).position;
  return input->mousePosition();
}

engine::Vec2 GameHandler::PointerWorld() const {
  engine::Vec2 screen = GetPos();
  auto* cam = engine::Camera::Main(world());
  if (!cam) return screen;
  return cam->ScreenToWorldPoint({screen.x, screen.y, 0}).xy();
}

void GameHandler::OnMouseDown0() {
  if (isMove || !PlayingNotEnding()) return;
  hand.reset();
  startPos = PointerWorld();
  Level* level = Controller()->level.get();
  PlayerController* player = level ? level->player.get() : nullptr;
  if (!player) return;
  HandController* left = player->leftHand.get();
  HandController* right = player->rightHand.get();
  if (!left || !right) return;
  // Only while both hands hold on: a loose hand cannot be picked.
  if (!left->IsKinematic() || !right->IsKinematic()) return;
  // Nor while a hand is still travelling to the node it was dropped on (0.2 s): its landing
  // decides the move, and a drag begun under it would be undone by the landing.
  if (left->isTravelling || right->isTravelling) return;
  HandController* picked = left;
  float dl = engine::Vec2::Distance(left->transform().position().xy(), startPos);
  float dr = engine::Vec2::Distance(right->transform().position().xy(), startPos);
  if (dr < dl) picked = right;  // equal distances keep the left hand
  hand = picked;
  isMove = true;
  engine::Vec2 hp = picked->transform().position().xy();
  offset = hp - startPos;
  picked->MouseDown(hp);
  picked->MouseDrag(hp);
}

void GameHandler::OnMouseDrag0() {
  if (!isMove || !PlayingNotEnding()) return;
  engine::Vec2 target = PointerWorld() + offset;
  if (auto* h = hand.get()) h->MouseDrag(target);
}

void GameHandler::OnMouseUp0() {
  if (!isMove || !PlayingNotEnding()) return;
  isMove = false;
  if (auto* h = hand.get()) h->MouseUp(PointerWorld());
}
