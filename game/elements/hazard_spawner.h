// What the meteor and egg spawners share: a template copied at a marker whenever a spawn is due
// and the level is played, and the countdown to the next one, in real time. An interval that ends
// while the level is not played leaves no spawn due, so the spawner stops for good.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
}

class HazardSpawner : public engine::Component {
 public:
  // Set in the level asset.
  engine::Handle<engine::GameObject> pos0;    // where a hazard appears
  engine::Handle<engine::GameObject> goTemp;  // the hazard's template

  bool layEggs = false;  // a spawn is due

  void Start() override;
  void Update() override;

  // Makes the next spawn due after the interval, if the level is played by then.
  void CountDown();

 protected:
  // Seconds from one spawn to the next.
  virtual float Interval() const = 0;
  // Sends a new copy of the template, just placed at `pos0` and activated, on its way.
  virtual void Launch(engine::GameObject& hazard) = 0;

 private:
  void Spawn();
};
