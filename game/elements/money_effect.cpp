/*
 * Tweens the object along a path and, on arrival, credits the coins to the registered host and
 * destroys the object.
 */
#include "game/elements/money_effect.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "game/elements/items_host.h"
#include "game/support/runtime.h"

void MoneyEffect::MoveTaget(const std::vector<engine::Vec3>& points, float duration) {
  // Captured as a handle, not a pointer, because the object may be gone when the callback runs.
  engine::Handle<engine::GameObject> self = gameObject();
  game::Tweens().Path(gameObject(), points, duration).OnComplete([self] {
    if (ItemsHost* host = ItemsHost::Current()) host->OnCoinChange(MoneyEffect::kCoins, true);
    if (auto* go = self.get()) game::World().Destroy(go);
  });
}
