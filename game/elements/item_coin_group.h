// A group of coins collected as one item once its last coin is taken.
#pragma once

#include <vector>

#include "game/elements/items.h"

class CoinHandler;

class ItemCoinGroup : public Items {
 public:
  std::vector<engine::Handle<CoinHandler>> listCoins;  // in order

  void Awake() override;
  // A group is collected through its coins only.
  void OnTriggerEnter2D(engine::Collider2D* /*other*/) override {}
  void ActiveCoin(int id);
};
