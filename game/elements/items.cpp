/*
 * Carries an item from touch to collected: the trigger passes it to the items host, Active clears
 * `isActivated`, and EffectItem plays the burst, sound and flight.
 */
#include "game/elements/items.h"

#include "engine/core/game_object.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "game/board/play_flags.h"
#include "game/elements/item_flight.h"
#include "game/elements/items_host.h"
#include "game/support/sound_manager.h"

const char* ItemsTypeName(ItemsType type) {
  switch (type) {
    case ItemsType::Normal: return "Normal";
    case ItemsType::CoinGroup: return "CoinGroup";
    case ItemsType::StarGroup: return "StarGroup";
  }
  return "Unknown";
}

void Items::Awake() {
  isActivated = true;
  if (!particle) particle = gameObject()->GetComponentInChildren<engine::ParticleSystem>(true);
}

void Items::Active() {
  // A second call stops here, so an item is traced once.
  if (!isActivated) return;
  isActivated = false;
  engine::TraceLine(world().trace(), "item").Str("kind", ItemsTypeName(itemsType)).Int("id", Id);
}

void Items::OnTriggerEnter2D(engine::Collider2D* other) {
  PlayFlags* flags = PlayFlags::Current();
  if (!flags || !flags->IsPlaying || !item_flight::IsCollector(other)) return;
  if (ItemsHost* host = ItemsHost::Current()) host->ItemsHandler(this);
}

void Items::EffectItem() {
  // An override of Active has to call this before Items::Active, as ItemNormal does; once the flag
  // is cleared there would be no flight.
  if (!isActivated) return;
  item_flight::Burst(particle.get());
  SoundManager::PlayEffect("sfx_item_colect");
  // The flight ends 0.5 s later, so the item is held by handle. The indicator lights even if the
  // item has gone by then.
  engine::Handle<engine::GameObject> self = gameObject();
  item_flight::Fly(gameObject(), item_flight::IndicatorPoint(gameObject()), true, [self] {
    if (ItemsHost* host = ItemsHost::Current()) host->LightItemsIndicator();
    if (auto* go = self.get()) go->SetActive(false);
  });
}
