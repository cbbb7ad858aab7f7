// A group of stars collected as one item once the last star has arrived at its slot; each star
// lights its own slot in the indicator row as it arrives.
#pragma once

#include <string>
#include <vector>

#include "game/elements/items.h"

namespace engine {
class SpriteRenderer;
}

class StartHander;

class ItemStarGroup : public Items {
 public:
  static constexpr float kWireDelay = 0.02f;  // real seconds before the stars learn their slots

  // Index-aligned: the stars, their slots in the indicator row, and each slot's lit picture.
  std::vector<engine::Handle<StartHander>> liststars;
  std::vector<engine::Handle<engine::SpriteRenderer>> listItems;
  std::vector<std::string> listSpActive;

  void Awake() override;
  // A group is collected through its stars only.
  void OnTriggerEnter2D(engine::Collider2D* /*other*/) override {}
  void ActiveStar(int id);
  // The indexes of the stars already collected, in list order.
  std::vector<int> LoseReason() const;

 private:
  void WireStars();
};
