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
  engine::Handle<engine::GameObject> target;              // the object switched ("gameObject")

  bool isOpen = false;

  void Awake() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void Swith();
  void ActiveFeature() override;

 private:
  void ShowState();
};
