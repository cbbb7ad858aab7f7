// A switch that slides a barrier between two points: a hand throws it, the lever flips and the
// barrier takes 1 s to get there; a throw during that second is ignored. A one-turn switch works
// once. A won level leaves it showing open.
#pragma once

#include "engine/core/handle.h"
#include "game/elements/element_bases.h"

namespace engine {
class GameObject;
}

class FeatureSwith : public Feature {
 public:
  static constexpr const char* kKind = "FeatureSwith";
  static constexpr float kMoveSeconds = 1;

  // Set in the level asset.
  engine::Handle<engine::GameObject> render, renderOpen;  // the lever, closed / open
  engine::Handle<engine::GameObject> thanhChan;           // the barrier
  engine::Handle<engine::GameObject> point0, point1;      // the barrier closed / open
  bool isOneTurn = false;

  // Run time.
  bool isMove = false;  // a barrier move is under way (for good, once a one-turn switch is used)
  bool isOpen = false;

  void Awake() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void Swith();
  void ActiveFeature() override;

 private:
  void ShowLever();
};
