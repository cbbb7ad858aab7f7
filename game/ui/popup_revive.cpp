/*
 * Runs one revive offer and gives its opener a single answer. OnOpen resets the state, shows the
 * popup and, once it is up, starts the pause and the countdown together. A reward answers true; a
 * decline or the end of the countdown goes through OnExit and answers false. The flag answered_ is
 * checked by each of these paths, so the first outcome wins.
 */
#include "game/ui/popup_revive.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "game/services/bridge.h"
#include "game/support/runtime.h"
#include "game/support/sound_manager.h"
#include "game/ui/paused_offer.h"

void PopupRevive::Awake() {
  if (auto* b = btnRevive.get()) b->onClick.AddListener(this, [this] { OnReviverButtonClick(); });
  if (auto* b = btnNoThanks.get()) b->onClick.AddListener(this, [this] { OnExit(); });
}

void PopupRevive::OnOpen(std::function<void(bool)> cb) {
  ++opening_;
  paused_offer::HideDecline(btnNoThanks.get());
  callback = std::move(cb);
  answered_ = false;
  allowClickClose = false;
  isRevive = false;
  if (auto* fill = imagefill.get()) fill->fillAmount = 0;
  engine::Handle<PopupRevive> self = this;
  uint32_t opening = opening_;
  paused_offer::GrowWithPanel(btnRevive.get());
  Show([self, opening] {
    if (!self || self->opening_ != opening || self->answered_) return;
    paused_offer::Begin(self.get(), self->btnNoThanks, [self] {
      if (self && !self->answered_) self->allowClickClose = true;
    });
    self->CountDown();
  });
}

void PopupRevive::CountDown() {
  engine::Handle<PopupRevive> self = this;
  ticks_ = 0;
  auto ring = game::Tweens().Float(self, 0, 1, kCountDown, [self](float v) {
    if (!self) return;
    if (auto* fill = self->imagefill.get()) fill->fillAmount = v;
    // A tick on the first update, on the first one past 0, then past 0.2, 0.4, 0.6 and 0.8.
    if (0.2f * static_cast<float>(self->ticks_) - v < 0.2f) {
      // The count only grows within a countdown, so a ring value that falls back plays no tick
      // twice. With two ticks played, 0.4 - v drops below 0.2 once v passes 0.2, and the third
      // tick sounds.
      ++self->ticks_;
      SoundManager::PlayEffect("sfx_TIME_COUTDOWN_LOOP");
    }
  });
  ring.SetEase(engine::Ease::Flash);
  sequence = game::Tweens().NewSequence();
  // The ring swings up to full on its way, so running out is the end of the five seconds, not
  // the first time the value reads 1.
  sequence.Append(ring).AppendCallback([self] {
    // Once the revive button has been tapped, the end of the countdown no longer declines, so a
    // video that outlasts the ring can still revive.
    if (self && !self->isRevive) self->OnExit();
  });
  // Begin sets the time scale to 0, so the countdown has to run on real time or it would never
  // move.
  sequence.SetUpdate(true);
}

void PopupRevive::OnReviverButtonClick() {
  if (answered_) return;  // the popup is on its way out
  isRevive = true;
  engine::Handle<PopupRevive> self = this;
  uint32_t opening = opening_;
  if (auto* b = Bridge::Instance()) {
    b->ShowRewardedAd([self, opening] {
      if (!self || self->opening_ != opening || self->answered_) return;
      self->world().SetTimeScale(1);
      self->allowClickClose = false;
      self->OnClose();
      self->Answer(true);
      self->sequence.Pause();
    });
  }
}

void PopupRevive::OnExit() {
  if (!allowClickClose || answered_) return;
  // Time runs again before the answer goes out, so the opener's callback does not start in a
  // paused game.
  world().SetTimeScale(1);
  sequence.Pause();
  allowClickClose = false;
  Answer(false);
  OnClose();
}

void PopupRevive::Answer(bool revived) {
  answered_ = true;
  // The member is emptied before the call, so a second Answer made from inside the callback finds
  // nothing to run.
  auto cb = std::exchange(callback, nullptr);
  if (cb) cb(revived);
}
