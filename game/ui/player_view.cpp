/*
 * Moves the menu figure every frame and keeps its skins in step with the player's choices.
 * PlayerView reads the positions of the anchors and the body, writes the hand turns and the line
 * ends, and lets a countdown refilled by Wait trigger each change of mass. PlayerViewDress keeps a
 * copy of the choices it last applied and compares it with the static ones in GameManager, so
 * nothing has to tell it about a change. The two components share no state.
 */
#include "game/ui/player_view.h"

#include <cmath>
#include <string>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/game_object.h"
#include "engine/core/reflect.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/state/game_manager.h"
#include "game/state/skin_catalogue.h"

// Without this first wait the countdown would start at 0 and the mass would change on the very
// first frame.
void PlayerView::Start() { Wait(); }

void PlayerView::Update() {
  Arm(nodeLeftHand.get(), leftHand.get(), leftRender.get());
  Arm(nodeRightHand.get(), rightHand.get(), rightRender.get());
  // Real time: the mass keeps changing while the game is paused (the shop over the menu).
  wait_ -= world().time().unscaledDeltaTime;
  if (wait_ <= 0) {
    ChangeMass();
    Wait();
  }
}

// The hand's angle is measured from straight up, counter-clockwise positive: an anchor right above
// the body gives 0 degrees, one offset by (1, 1) gives atan2(-1, 1), which is -45. A missing
// anchor or body skips the whole arm; a missing hand or line skips just that part.
void PlayerView::Arm(engine::GameObject* node, engine::GameObject* hand, engine::LineRenderer* line) {
  engine::GameObject* torso = body.get();
  if (!node || !torso) return;
  engine::Vec3 n = node->transform().position();
  engine::Vec3 b = torso->transform().position();
  engine::Vec2 up = n.xy() - b.xy();
  // Right over the body the direction is noise, so the hand keeps the turn it has.
  if (hand && up.Length() > kTurnRadius) hand->transform().SetRotation(std::atan2(-up.x, up.y) * engine::kRad2Deg);
  if (line) line->SetPositions({n, b});
}

void PlayerView::ChangeMass() {
  engine::GameObject* torso = body.get();
  auto* rb = torso ? torso->GetComponent<engine::Rigidbody2D>() : nullptr;
  if (rb) rb->SetMass(static_cast<float>(world().random().Range(5, 8)));
}

void PlayerView::Wait() { wait_ = static_cast<float>(world().random().Range(3, 5)); }

void PlayerViewDress::Update() {
  if (hand_ != GameManager::handType || hat_ != GameManager::hatType || arms_ != GameManager::armsType) Dress();
}

void PlayerViewDress::Dress() {
  // The choices are recorded even if some parts are missing, so Update does not dress the figure
  // again on each frame.
  hand_ = GameManager::handType;
  hat_ = GameManager::hatType;
  arms_ = GameManager::armsType;
  const std::string hand = SkinCatalogue::GetSpriteHandTypeNormal(GameManager::handType);
  for (auto& h : hands)
    if (auto* s = h.get()) s->picture = hand;
  if (auto* h = head.get(); h && h->HasSkeleton()) {
    // No hat clears the slot, so a hat taken off in the shop goes from the menu too.
    std::string hat = GameManager::hatType == HatType::Normal
                          ? std::string()
                          : "hair/shop/" + std::to_string(static_cast<int>(GameManager::hatType));
    // A hat of value 3 asks for "hair/shop/3", so the enum's numbers have to match the attachment
    // names.
    h->Skeleton().SetAttachment("hair-item", hat);
  }
  const engine::Color tint = SkinCatalogue::GetArmsColor(GameManager::armsType);
  for (auto& a : arms)
    if (auto* l = a.get()) l->material.color = tint;
  for (auto& p : bodyParts)
    if (auto* s = p.get()) s->color = tint;
}

void RegisterPlayerViewComponents(engine::TypeRegistry& types) {
  types.Register<PlayerView>("PlayerView")
      .Field("leftHand", &PlayerView::leftHand)
      .Field("rightHand", &PlayerView::rightHand)
      .Field("leftRender", &PlayerView::leftRender)
      .Field("rightRender", &PlayerView::rightRender)
      .Field("body", &PlayerView::body)
      .Field("nodeLeftHand", &PlayerView::nodeLeftHand)
      .Field("nodeRightHand", &PlayerView::nodeRightHand);
  types.Register<PlayerViewDress>("PlayerViewDress")
      .Field("hands", &PlayerViewDress::hands)
      .Field("head", &PlayerViewDress::head)
      .Field("arms", &PlayerViewDress::arms)
      .Field("bodyParts", &PlayerViewDress::bodyParts);
}
