// A switch that hides an object while open and shows it while closed; every hand contact flips
// it at once, with no cool-down.
#pragma once

#include "engine/core/handle.h"
#include "game/elements/element_bases.h"

namespace engine {
class GameObject;
}

class FeatureOnOff : public Feature {
 public:
  static constexpr const char* kKind = "FeatureOnOff";

  // Set in the level asset.
  engine::Handle<engine::GameObject> render, renderOpen;  // the lever, closed / open
  // The object switched. Level files call it "gameObject"; in code that name is the component's
  // own object.
  engine::Handle<engine::GameObject> target;

  bool isOpen = false;

  void Awake() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void Swith();
  void ActiveFeature() override;

 private:
  void ShowState();
};
