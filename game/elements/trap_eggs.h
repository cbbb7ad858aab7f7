// An egg a bird has laid: it falls, lies still for a moment and disappears (hazard_release). An
// egg that hits the character breaks at once.
#pragma once

#include "engine/core/handle.h"
#include "game/elements/trap.h"

namespace engine {
class Rigidbody2D;
}

class TrapEggs : public Trap {
 public:
  engine::Handle<engine::Rigidbody2D> body;  // its own, taken on creation

  void Awake() override;
  void ActiveTrap() override;
  void Deactivate() override;

  // Drops the egg.
  void StartDestroy();
};
