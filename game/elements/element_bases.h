// Bases of what a level holds besides nodes: collectibles, hazards and level features. The kinds
// derive from these; the board only needs what is declared here.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "game/elements/hand_tutorial.h"  // the level lists its tutorial hand with these
#include "game/elements/items.h"
#include "game/elements/trap.h"

// Informative: features set it on creation; nothing branches on it.
enum class FeatureType : int { Ending = 0, Swith = 1 };

// A switch, a camera or an ending decoration. The level board reports the level's outcome to
// every feature it lists as ending.
class Feature : public engine::Component {
 public:
  FeatureType featureType = FeatureType::Ending;
  bool isActivated = true;  // still reacts; cleared when the outcome reaches it

  // The creation step.
  void Awake() override { isActivated = true; }
  // The level is won.
  virtual void ActiveFeature() { isActivated = false; }
  // The level is lost.
  virtual void Deactivate() { isActivated = false; }
  // The level is lost by the second kind of fall.
  virtual void ActionLose2() { isActivated = false; }
  // The level is lost with a star group incomplete: the indices of the stars already collected.
  virtual void ActionLoseType(const std::vector<int>& listindexs) {
    (void)listindexs;
    isActivated = false;
  }
};
