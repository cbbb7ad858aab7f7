/*
 * Times the buttons of a popup that stops game time: one button grows in and then turns clickable,
 * while the decline button stays away for a while. HideDecline belongs before Begin, which only
 * grows and enables that button again.
 */
#include "game/ui/paused_offer.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "game/support/runtime.h"
#include "game/ui/widgets.h"

namespace paused_offer {

void GrowWithPanel(BaseButton* button) {
  if (!button) return;
  button->transform().SetLocalScale({0, 0, 0});
  button->SetInteractable(false);
  engine::Handle<BaseButton> grown = button;
  game::Tweens().Scale(button->gameObject(), {1, 1, 1}, 0.5f).SetEase(engine::Ease::OutExpo).OnComplete([grown] {
    if (auto* b = grown.get()) b->SetInteractable(true);
  });
}

void HideDecline(BaseButton* decline) {
  if (!decline) return;
  decline->transform().SetLocalScale({0, 0, 0});
  decline->SetInteractable(false);
}

void Begin(BasePopup* popup, engine::Handle<BaseButton> decline, std::function<void()> armDecline) {
  engine::Handle<BasePopup> owner = popup;
  auto& tweens = game::Tweens();
  tweens.DelayedCall(owner, kDeclineHidden, [decline] {
    BaseButton* b = decline.get();
    if (!b) return;
    game::Tweens().Scale(b->gameObject(), {1, 1, 1}, kDeclineGrow).SetUpdate(true).OnComplete([decline] {
      if (auto* in = decline.get()) in->SetInteractable(true);
    });
  }, true);
  // Counted from the call to Begin, not from the end of the growth above, so the two timers run
  // independently.
  tweens.DelayedCall(owner, kDeclineArmed, [armDecline] { if (armDecline) armDecline(); }, true);
  // `popup` is dereferenced here and must not be null. Nothing in this namespace sets the time
  // scale back, so that falls to the caller's side.
  popup->world().SetTimeScale(0);
}

}  // namespace paused_offer
