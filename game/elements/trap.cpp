#include "game/elements/trap.h"

namespace {
constexpr const char* kTrapTypeNames[kTrapTypeCount] = {
    "Normal", "Teacher", "Spider",  "Father",  "Sercurity", "Police",  "Springs", "SawBlade", "Fire",
    "Lazer",  "Boom",    "Normal2", "Eggs",    "View",      "Police2", "Native",  "Hive",     "Boxing"};
}  // namespace

const char* TrapTypeName(TrapType type) {
  const int i = static_cast<int>(type);
  return i >= 0 && i < kTrapTypeCount ? kTrapTypeNames[i] : "Unknown";
}

void Trap::Awake() { isActivated = true; }
void Trap::ActiveTrap() { isActivated = false; }
void Trap::Deactivate() { isActivated = false; }
void Trap::Pause(bool) {}
void Trap::ActionStone() { isActivated = false; }

void Trap::Broken() { Deactivate(); }

void Trap::OnTriggerEnter2D(engine::Collider2D*) {}

void Trap::OnReviveAnswer(bool) {}
