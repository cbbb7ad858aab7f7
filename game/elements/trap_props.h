// Trap kinds made of scene objects they switch: the fire that goes out, the boxing glove whose
// arm fades when the level is won, and the hive whose bees come out when it is touched.
#pragma once

#include "engine/core/handle.h"
#include "game/elements/trap.h"

namespace engine {
class GameObject;
}

class TrapFire : public Trap {
 public:
  engine::Handle<engine::GameObject> fire;

  void Awake() override;
  void Deactivate() override;
};

class TrapBoxing : public Trap {
 public:
  engine::Handle<engine::GameObject> container;

  void Awake() override;
  void Deactivate() override;
};

class TrapHive : public Trap {
 public:
  engine::Handle<engine::GameObject> be;      // the quiet hive
  engine::Handle<engine::GameObject> active;  // the swarm

  void Awake() override;
  void ActiveTrap() override;
};
