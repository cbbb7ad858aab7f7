/*
 * Turns a collector's first touch into a sound, a burst, a flight and a report to the group.
 */
#include "game/elements/coin_handler.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"
#include "game/elements/item_flight.h"
#include "game/support/sound_manager.h"

void CoinHandler::Awake() { isActive = true; }

void CoinHandler::SetData(int coinId, std::function<void(int)> onCollected) {
  id = coinId;
  callback = std::move(onCollected);
}

void CoinHandler::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!isActive || !item_flight::IsCollector(other)) return;
  // Cleared before anything else, so a second contact during the flight cannot collect the coin
  // again.
  isActive = false;
  SoundManager::PlayEffect("sfx_eat_item");
  item_flight::Burst(particle.get());
  // A handle, because the coin may be gone when the flight ends.
  engine::Handle<engine::GameObject> self = gameObject();
  item_flight::Fly(gameObject(), item_flight::IndicatorPoint(gameObject()), true, [self] {
    if (auto* go = self.get()) go->SetActive(false);
  });
  if (callback) callback(id);
}
