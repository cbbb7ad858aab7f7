// One coin of a coin group: touched by the character it flies to the item indicator and tells
// its group at once.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class ParticleSystem;
}

class CoinHandler : public engine::Component {
 public:
  int id = 0;  // index in the group
  bool isActive = true;  // true until collected
  engine::Handle<engine::ParticleSystem> particle;  // set in the level asset
  std::function<void(int)> callback;               // the group's ActiveCoin

  void Awake() override;
  void SetData(int coinId, std::function<void(int)> onCollected);
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};
