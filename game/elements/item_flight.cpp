/*
 * Holds the stateless helpers behind a collectible's flight, which look up the current ItemsHost
 * on each call where they need the level and fall back when there is none.
 */
#include "game/elements/item_flight.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "game/elements/items_host.h"
#include "game/support/registered.h"
#include "game/support/runtime.h"

ItemsHost* ItemsHost::Current() { return Registered<ItemsHost>::Get(); }

namespace item_flight {

bool IsCollector(const engine::Collider2D* other) {
  if (!other) return false;
  const engine::GameObject* go = other->gameObject();
  return go->CompareTag("Player") || go->CompareTag("Hand") || go->CompareTag("Arm");
}

void Burst(engine::ParticleSystem* particle) {
  if (!particle) return;
  ItemsHost* host = ItemsHost::Current();
  // Without a host or a level object the burst still plays, but stays under its present parent.
  if (engine::GameObject* levelObject = host ? host->LevelObject() : nullptr)
    particle->gameObject()->SetParent(levelObject, true);
  particle->Play();
}

engine::Vec3 IndicatorPoint(const engine::GameObject* item) {
  ItemsHost* host = ItemsHost::Current();
  engine::SpriteRenderer* indicator = host ? host->ItemsIndicator() : nullptr;
  engine::Vec3 p = indicator ? indicator->transform().position() : item->transform().position();
  return {p.x, p.y, 0};
}

void Fly(engine::GameObject* item, engine::Vec3 to, bool upright, std::function<void()> done) {
  engine::Tweens& tweens = game::Tweens();
  tweens.Scale(item, {kEndScale, kEndScale, kEndScale}, kDuration);
  if (upright) tweens.RotateLocal(item, 0, kDuration);
  // Scale, turn and move start together and last equally long. Only the move carries `done`, so it
  // runs once per flight, and an empty `done` is allowed.
  tweens.Move(item, to, kDuration).SetEase(engine::Ease::Flash).OnComplete([done = std::move(done)] {
    if (done) done();
  });
}

}  // namespace item_flight
