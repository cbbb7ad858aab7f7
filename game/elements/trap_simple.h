// The trap kinds whose only reaction is to disarm (the level controller plays the fall): spikes,
// springs, the spider, and the electric trap that also shocks the body while it is live.
#pragma once

#include "game/elements/trap_animated.h"

class TrapNormal : public Trap {
 public:
  void Awake() override;
};

class TrapSpring : public Trap {
 public:
  void Awake() override;
};

class TrapSpider : public TrapAnimated {
 public:
  void Awake() override;
};

class TrapNormal2 : public Trap {
 public:
  void Awake() override;
  void ActiveTrap() override;  // the shock shows on the body
  void Deactivate() override;  // and goes with it
};
