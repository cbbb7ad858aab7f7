/*
 * Swaps the ending decorations when the level reports its outcome. Awake shows the play-time
 * state, and each outcome method then sets its own combination. A plain win or loss switches after
 * a delay on the tween system, while the second kind of fall and the incomplete star group switch
 * at once.
 */
#include "game/elements/feature_end.h"

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "game/elements/feature_support.h"
#include "game/support/runtime.h"
#include "game/support/utils.h"

using feature_support::Show;

void FeatureEnd::Awake() {
  Feature::Awake();
  featureType = FeatureType::Ending;
  Show(be.get(), true);
  Show(lose.get(), false);
  Show(active.get(), false);
  Show(lose2.get(), false);
}

void FeatureEnd::ActiveFeature() {
  // These fades start with the report itself and do not wait for delayWin.
  if (auto* o = itemBe.get()) Utils::FadeHide(o, kFadeSeconds);
  if (auto* o = itemWin.get()) Utils::FadeShow(o, kFadeSeconds);
  engine::Handle<FeatureEnd> self = this;
  game::Tweens().DelayedCall(self, delayWin, [self] {
    // Until the delay runs out, isActivated stays true and the play-time decoration stays visible.
    self->isActivated = false;
    Show(self->be.get(), false);
    Show(self->lose.get(), false);
    Show(self->active.get(), true);
    Utils::FadeShow(self->active.get(), kFadeSeconds);
    feature_support::TraceActed(*self, kKind, "end_win");
  }, true);
}

void FeatureEnd::Deactivate() {
  engine::Handle<FeatureEnd> self = this;
  game::Tweens().DelayedCall(self, delayLose, [self] {
    self->isActivated = false;
    Show(self->be.get(), false);
    Show(self->lose.get(), true);
    Show(self->active.get(), false);
    feature_support::TraceActed(*self, kKind, "end_lose");
  }, true);
}

void FeatureEnd::ActionLose2() {
  isActivated = false;
  Show(be.get(), false);
  Show(lose.get(), false);
  Show(active.get(), false);
  Show(lose2.get(), true);
  feature_support::TraceActed(*this, kKind, "end_lose2");
}

void FeatureEnd::ActionLoseType(const std::vector<int>& listindexs) {
  isActivated = false;
  // Indices outside the list are skipped: with 3 decorations, {0, 3} shows only the first. The
  // other decorations keep their state.
  for (int i : listindexs)
    if (i >= 0 && static_cast<size_t>(i) < listLose.size()) Show(listLose[static_cast<size_t>(i)].get(), true);
  feature_support::TraceActed(*this, kKind, "end_stars");
}
