// The base of every collectible: a normal item, a coin group or a star group. An item is to be
// collected from creation (`isActivated`) until its Active() runs; the win check reads the flag.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class ParticleSystem;
}

enum class ItemsType : int { Normal = 0, CoinGroup = 1, StarGroup = 2 };

const char* ItemsTypeName(ItemsType type);

class Items : public engine::Component {
 public:
  int Id = 0;  // index in the level's item list, set by the level
  ItemsType itemsType = ItemsType::Normal;
  bool isActivated = true;  // true until collected
  engine::Handle<engine::ParticleSystem> particle;  // the burst; found on the item or its children

  void Awake() override;
  // Marks the item collected (and traces it, once); the kinds add their own effect.
  virtual void Active();
  // The character touching a normal item during play hands it to the level controller.
  void OnTriggerEnter2D(engine::Collider2D* other) override;

 protected:
  // The flight to the level's item indicator, lit when the item arrives.
  void EffectItem();
};
