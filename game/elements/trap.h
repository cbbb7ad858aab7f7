// The base of every hazard in a level: a component on a scene object with a trigger collider.
// When the character's body, a hand or an arm enters the trigger during play the trap springs:
// it reports to the level controller, runs its own attack, freezes its animation a moment later,
// shows the hit on the character's head, and then either the level is lost to it or a revive is
// offered. An accepted revive breaks the trap; a won level deactivates every trap; a falling stone
// that enters an armed trap disarms it.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/tween/tween_ref.h"

namespace engine {
class Collider2D;
}

// The kinds, by the value the level controller switches on (their order is the stored value).
enum class TrapType : int {
  Normal = 0,
  Teacher = 1,
  Spider = 2,
  Father = 3,
  Sercurity = 4,
  Police = 5,
  Springs = 6,
  SawBlade = 7,
  Fire = 8,
  Lazer = 9,
  Boom = 10,
  Normal2 = 11,
  Eggs = 12,
  View = 13,
  Police2 = 14,
  Native = 15,
  Hive = 16,
  Boxing = 17,
};
inline constexpr int kTrapTypeCount = 18;

// The kind's name as the trace and the level files write it ("Normal", "Sercurity", ...);
// "Unknown" outside the table.
const char* TrapTypeName(TrapType type);

class Trap : public engine::Component {
 public:
  // Set in the level asset. Every kind overwrites `trapType` with its own on creation; a plain
  // Trap keeps the stored value.
  TrapType trapType = TrapType::Normal;
  bool isActivated = true;    // armed; nothing re-arms a trap once it is off
  bool ignoreInpact = false;  // skip the character's hit reaction; the loss follows sooner

  // The creation handler: arms the trap. Kinds override it without calling this one, so each
  // arms itself and sets its kind.
  void Awake() override;

  // The kind's spring reaction (the level controller runs it at contact).
  virtual void ActiveTrap();
  // Standing down: after a won level, when broken, or switched off by a camera.
  virtual void Deactivate();
  // Freezes (true) or resumes (false) the trap's own animation.
  virtual void Pause(bool value);
  // A collider tagged "Stone" entered the armed trap.
  virtual void ActionStone();

  // After an accepted revive: deactivates, bursts and fades the trap out.
  void Broken();

  // The contact handling every kind shares.
  void OnTriggerEnter2D(engine::Collider2D* other) final;

  // The revive popup's answer for this trap's hit.
  void OnReviveAnswer(bool revived);

 protected:
  // A call `delay` real seconds later (the game's time scale does not hold it), owned by this
  // trap: once the trap is destroyed it never runs.
  void After(float delay, engine::TweenCallback fn);
  // The trap's world point moved by `offset`.
  engine::Vec2 Beside(engine::Vec2 offset) const;
  // The character swapped for its whole lose animation at a world point, looping, not mirrored.
  static void PoseCharacter(engine::Vec2 point, const std::string& animation);

  // One "trap" trace line: this kind and what happened to it ("sprung", "broken", ...).
  void TraceTrap(const char* what);

 private:
  // The answer's steps; most of them act on the level and still run once the trap is gone.
  static void AnswerRevive(engine::Handle<Trap> trap, bool limbHit, bool revived);
  // Hands the loss to the level controller.
  void HandOver();

  bool limbHit_ = false;  // a hand or an arm took the hit and the hit reaction ran
};
