// What the level features share: who throws a switch, the trace line of a feature acting, and
// the list of a level's features for its load line.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {
class Collider2D;
class Component;
class GameObject;
}  // namespace engine

namespace feature_support {

// One of the character's hands (a collider tagged "Hand").
bool IsHand(const engine::Collider2D* other);
// Shows or hides an optional object.
void Show(engine::GameObject* object, bool shown);
// {"ev":"feature","kind":kind,"what":what}.
void TraceActed(const engine::Component& feature, const char* kind, const char* what);

struct Listed {
  const char* kind;
  engine::Vec3 position;
};
// Every switch, ray, camera, ending decoration and balloon under `level`, inactive ones too.
std::vector<Listed> ListFeatures(const engine::GameObject& level);

}  // namespace feature_support
