// A scale animation configured in a screen layout and replayed by name: a button can carry several
// (its "Out" that pops it out, its "In" that pops it back), and a screen restarts them by id.
//
//   {"type": "TweenAnimation", "id": "Out", "from": 0, "to": 1, "duration": 0.3, "ease": "OutBack"}
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/tween/tween_ref.h"

namespace engine {
class GameObject;
class TypeRegistry;
}  // namespace engine

class TweenAnimation : public engine::Component {
 public:
  std::string id;
  float from = 0;        // uniform scale the animation starts from
  float to = 1;          // and the one it ends on
  float duration = 0.25f;
  float delay = 0;       // game seconds before it starts
  std::string ease = "OutQuad";  // a name of engine::Ease ("Linear", "OutBack", "InBack", ...)

  // Plays the animation from its start, replacing any animation of this object still running.
  void Restart();

  // Restarts every animation with this id on `go`; false when it carries none.
  static bool Restart(engine::GameObject* go, const std::string& id);

 private:
  engine::TweenRef running_;
};

void RegisterTweenAnimationComponents(engine::TypeRegistry& types);
