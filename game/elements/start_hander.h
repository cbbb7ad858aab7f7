// One star of a star group: touched by the character it flies above its slot in the indicator
// row, and tells its group when it arrives.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class ParticleSystem;
}

class StartHander : public engine::Component {
 public:
  int id = 0;  // index in the group
  bool isActive = true;  // true until collected
  engine::Handle<engine::ParticleSystem> particle;  // set in the level asset
  std::function<void(int)> callback;               // the group's ActiveStar
  engine::Vec2 posTarget{0, 0};                     // world position of the star's slot

  void Awake() override;
  void SetData(int starId, engine::Vec2 target, std::function<void(int)> onArrived);
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};
