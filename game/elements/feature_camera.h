// A security camera whose view cone (a hazard) sweeps between two angles. A hand on its switch
// turns it off for good: the sweep stops, the view trap stands down and the camera fades away. A
// lost level switches the view off as well.
#pragma once

#include "engine/core/handle.h"
#include "game/elements/element_bases.h"

namespace engine {
class GameObject;
}

class FeatureCamera : public Feature {
 public:
  static constexpr const char* kKind = "FeatureCamera";
  static constexpr float kHideSeconds = 0.5f;

  // Set in the level asset.
  engine::Handle<Trap> View;                               // the view cone the camera turns
  engine::Handle<engine::GameObject> hide;                 // faded out when switched off; optional
  engine::Handle<engine::GameObject> render, renderOpen;   // the switch, on / off
  float angle_min = 0;     // degrees
  float angle_max = 0.2f;  // degrees
  float delayStart = 0.2f;  // real seconds before the sweep starts
  float speed = 5;          // degrees per second

  // Run time.
  bool isMove = false;  // the sweep runs
  bool isUp = true;     // sweeping toward angle_max

  void Awake() override;
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void Swith();
  void Deactivate() override;

  // `deg` brought into (−180, 180].
  static float NormalizedAngle(float deg);
};
