/*
 * Gives each coin its list index and a callback, and on a callback rescans the whole list to hand
 * the group to the items host.
 */
#include "game/elements/item_coin_group.h"

#include "game/elements/coin_handler.h"
#include "game/elements/items_host.h"

void ItemCoinGroup::Awake() {
  Items::Awake();
  itemsType = ItemsType::CoinGroup;
  engine::Handle<ItemCoinGroup> self = this;
  for (size_t i = 0; i < listCoins.size(); ++i)
    if (CoinHandler* coin = listCoins[i].get())
      coin->SetData(static_cast<int>(i), [self](int id) {
        if (auto* group = self.get()) group->ActiveCoin(id);
      });
}

void ItemCoinGroup::ActiveCoin(int /*id*/) {
  // An empty group has no last coin, so it is never collected.
  if (listCoins.empty()) return;
  // An empty handle counts as taken, so it does not hold the group back.
  for (auto& h : listCoins)
    if (CoinHandler* coin = h.get(); coin && coin->isActive) return;
  if (ItemsHost* host = ItemsHost::Current()) host->ItemsHandler(this);
}
