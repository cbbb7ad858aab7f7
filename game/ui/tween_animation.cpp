/*
 * Plays scale tweens set up in a layout, either directly or by looking up an id on an object. Both
 * ways end in the instance Restart, which stops the object's other scale animations, jumps to the
 * start scale and keeps the new tween in running_ so that the next restart can stop it.
 */
#include "game/ui/tween_animation.h"

#include <array>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/tween/tweens.h"
#include "game/support/runtime.h"

namespace {

// The eases a layout may name; an unknown name falls back to the tweens' default.
engine::Ease EaseNamed(const std::string& name, const std::string& owner) {
  using engine::Ease;
  static constexpr std::array<std::pair<const char*, Ease>, 10> kNames{{
      {"Linear", Ease::Linear},
      {"InQuad", Ease::InQuad},
      {"OutQuad", Ease::OutQuad},
      {"InOutQuad", Ease::InOutQuad},
      {"OutExpo", Ease::OutExpo},
      {"InOutExpo", Ease::InOutExpo},
      {"InBack", Ease::InBack},
      {"OutBack", Ease::OutBack},
      {"InOutBack", Ease::InOutBack},
      {"Flash", Ease::Flash},
  }};
  // The comparison is exact, including case: "outback" is not found and ends in the fallback.
  for (const auto& [n, e] : kNames)
    if (name == n) return e;
  engine::log::Error("TweenAnimation on \"" + owner + "\": unknown ease \"" + name + "\", using OutQuad");
  return Ease::OutQuad;
}

}  // namespace

void TweenAnimation::Restart() {
  engine::GameObject* go = gameObject();
  // Every animation of the object drives the same scale: the newest one wins.
  for (auto* other : go->GetComponents<TweenAnimation>()) other->running_.Kill();
  // Applied at once and not after the delay, so with from 0 and a delay of 0.2 the object stays
  // invisible for those 0.2 s.
  go->transform().SetLocalScale({from, from, from});
  running_ = game::Tweens()
                 .Scale(go, {to, to, to}, duration)
                 .SetDelay(delay)
                 .SetEase(EaseNamed(ease, go->name()));
}

// When several animations share the id, each restart stops the one before it, so the last in
// component order is the one that plays.
bool TweenAnimation::Restart(engine::GameObject* go, const std::string& id) {
  if (!go) return false;
  bool found = false;
  for (auto* anim : go->GetComponents<TweenAnimation>()) {
    if (anim->id != id) continue;
    anim->Restart();
    found = true;
  }
  // True means a match was restarted, not that it has finished.
  return found;
}

void RegisterTweenAnimationComponents(engine::TypeRegistry& types) {
  types.Register<TweenAnimation>("TweenAnimation")
      .Field("id", &TweenAnimation::id)
      .Field("from", &TweenAnimation::from)
      .Field("to", &TweenAnimation::to)
      .Field("duration", &TweenAnimation::duration)
      .Field("delay", &TweenAnimation::delay)
      .Field("ease", &TweenAnimation::ease);
}
