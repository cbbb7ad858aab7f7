// Bases of what a level holds besides nodes: collectibles, hazards and level features. The kinds
// derive from these; the board only needs what is declared here.
#pragma once

#include <vector>

#include "engine/core/component.h"

enum class ItemsType : int { Normal = 0, CoinGroup = 1, StarGroup = 2 };

class Items : public engine::Component {
 public:
  ItemsType itemsType = ItemsType::Normal;
  bool isActivated = true;  // true until collected
  int Id = 0;
  // The stars of a star group that were not collected (indexes), for the lose presentation.
  virtual std::vector<int> LoseReason() { return {}; }
};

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
