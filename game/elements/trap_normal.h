// The plainest trap: armed from creation, it only disarms when it springs or stands down (a
// meteor, a spike).
#pragma once

#include "game/elements/trap.h"

class TrapNormal : public Trap {
 public:
  void Awake() override;
  void ActiveTrap() override;
  void Deactivate() override;
};
