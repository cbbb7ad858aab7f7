// Bases of what a level holds besides nodes: collectibles, hazards and level features. The kinds
// derive from these; the board only needs what is declared here.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "game/elements/items.h"

class Trap : public engine::Component {
 public:
  bool isActivated = true;
  virtual void Deactivate() { isActivated = false; }
};

class Feature : public engine::Component {
 public:
  virtual void ActiveFeature() {}
  virtual void Deactivate() {}
  virtual void ActionLose2() {}
  virtual void ActionLoseType(const std::vector<int>& reasons) { (void)reasons; }
};

class HandTutorial : public engine::Component {
 public:
  virtual void StopHint() {}
};
