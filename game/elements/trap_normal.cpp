/*
 * Arms the trap in Awake; both ways out only drop the armed flag.
 */
#include "game/elements/trap_normal.h"

void TrapNormal::Awake() {
  isActivated = true;
  trapType = TrapType::Normal;
}

void TrapNormal::ActiveTrap() { isActivated = false; }
void TrapNormal::Deactivate() { isActivated = false; }
