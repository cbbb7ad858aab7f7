/*
 * Flies a balloon along the points in Tagets and settles the outcome on arrival. Start fills the
 * path and places the balloon on its first point, Update steps it toward taget, and EndMove either
 * drops the hand on the carried node or asks the level host to check for the end. Where and Place
 * hide whether a rigid body or the bare transform is moved.
 */
#include "game/elements/balloon_handle.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody2d.h"
#include "game/board/node.h"
#include "game/board/play_flags.h"
#include "game/character/player_controller.h"
#include "game/elements/feature_support.h"
#include "game/elements/level_host.h"
#include "game/support/planar.h"

void BalloonHandle::Start() {
  rigidbody = gameObject()->GetComponent<engine::Rigidbody2D>();
  engine::Vec2 here = Planar(this);
  // A missing point falls back to the balloon's own place.
  Tagets = {pos0 ? Planar(pos0.get()) : here, pos1 ? Planar(pos1.get()) : here};
  index = 0;
  taget = Tagets[1];
  Place(Tagets[0]);
  isMove = true;
}

engine::Vec2 BalloonHandle::Where() const {
  // Steps build on the requested position, so several frames between two physics steps still add
  // up.
  if (auto* rb = rigidbody.get()) return rb->PendingPosition();
  return Planar(this);
}

void BalloonHandle::Place(engine::Vec2 p) {
  if (auto* rb = rigidbody.get()) {
    rb->SetPosition(p);
    rb->MovePosition(p);  // replaces a move this step may still hold
    return;
  }
  transform().SetPosition({p.x, p.y, 0});
}

void BalloonHandle::Update() {
  if (!isMove || !PlayFlags::PlayingNotEnding()) return;
  if (engine::Vec2::Distance(Where(), taget) < 0.001f) {
    ++index;
    // With two points, the first arrival makes index 1, and 1 + 1 >= 2 ends the flight.
    if (static_cast<size_t>(index) + 1 >= Tagets.size()) {
      Place(Tagets.back());
      EndMove();
      return;
    }
    taget = Tagets[static_cast<size_t>(index) + 1];
  }
  engine::Vec2 p = engine::Vec2::MoveTowards(Where(), taget, kSpeed * world().time().deltaTime);
  if (auto* rb = rigidbody.get())
    rb->MovePosition(p);
  else
    transform().SetPosition({p.x, p.y, 0});
}

void BalloonHandle::EndMove() {
  // Cleared first, so Update cannot end the flight twice.
  isMove = false;
  if (!PlayFlags::PlayingNotEnding()) return;
  feature_support::TraceActed(*this, kKind, "balloon_end");
  LevelHost* host = LevelHost::Current();
  if (!host) return;
  Node* n = node.get();
  if (n && n->hasHand) {
    PlayerController* player = host->Player();
    if (HandController* hand = player ? player->GetHandInNode(n->nodeId) : nullptr) {
      host->DropHand(hand);
      return;
    }
  }
  host->CheckEnd();
}
