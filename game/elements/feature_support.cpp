/*
 * Gives the level features their common hand test, visibility switch and trace line, and lists a
 * level's features. ListFeatures runs Collect once for each kind, so the result is grouped by kind
 * and not by place in the level.
 */
#include "game/elements/feature_support.h"

#include "engine/core/game_object.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "game/elements/balloon_handle.h"
#include "game/elements/feature_camera.h"
#include "game/elements/feature_end.h"
#include "game/elements/feature_on_off.h"
#include "game/elements/feature_ray.h"
#include "game/elements/feature_swith.h"

namespace feature_support {

bool IsHand(const engine::Collider2D* other) { return other && other->gameObject()->CompareTag("Hand"); }

// Accepts null, so callers can pass optional objects straight from their handles.
void Show(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

void TraceActed(const engine::Component& feature, const char* kind, const char* what) {
  engine::TraceLine(feature.world().trace(), "feature").Str("kind", kind).Str("what", what);
}

namespace {
// T must be a component type with a static kKind; Listed keeps that pointer, which outlives the
// level.
template <class T>
void Collect(const engine::GameObject& level, std::vector<Listed>& out) {
  for (T* f : level.GetComponentsInChildren<T>(true)) out.push_back({T::kKind, f->transform().position()});
}
}  // namespace

std::vector<Listed> ListFeatures(const engine::GameObject& level) {
  std::vector<Listed> out;
  // A new kind appears in the list only once it has its own call here.
  Collect<FeatureSwith>(level, out);
  Collect<FeatureOnOff>(level, out);
  Collect<FeatureRay>(level, out);
  Collect<FeatureCamera>(level, out);
  Collect<FeatureEnd>(level, out);
  Collect<BalloonHandle>(level, out);
  return out;
}

}  // namespace feature_support
