/*
 * Connects the menu's buttons to their actions and animates the settings column. A click on the
 * settings button goes to ZoomOutSetting or ZoomInSetting, which queue one delayed scale per
 * button through ScaleLater. isPlaySettingAnim blocks further clicks until the button marked as
 * last has finished, and settingGroupShowing tells which way the next click goes. Leaving the menu
 * kills whatever is still running and puts the column back to its folded state.
 */
#include "game/ui/main_view.h"

#include "engine/core/game_object.h"
#include "engine/core/reflect.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "game/services/bridge.h"
#include "game/services/cross_ads_event.h"
#include "game/state/game_manager.h"
#include "game/state/views.h"
#include "game/state/local_store.h"
#include "game/support/runtime.h"
#include "game/support/sound_manager.h"
#include "game/ui/player_view.h"
#include "game/ui/setting_switches.h"
#include "game/ui/widgets.h"

void MainView::Awake() {
  // Tests each handle, so a button absent from the layout is skipped. The member pointer is
  // captured by value because it is called long after Awake has returned.
  auto bind = [this](const engine::Handle<BaseButton>& b, void (MainView::*fn)()) {
    if (auto* button = b.get()) button->onClick.AddListener(this, [this, fn] { (this->*fn)(); });
  };
  bind(buttonSetting, &MainView::OnSetting);
  bind(buttonPlay, &MainView::OnShowLevel);
  bind(buttonMusic, &MainView::OnMusicButtonClick);
  bind(buttonSound, &MainView::OnSoundButtonClick);
  bind(buttonPolicy, &MainView::OnPolicyButtonClick);
  bind(buttonShop, &MainView::OnShop);
  isPlaySettingAnim = false;
  settingGroupShowing = false;
  UpdateState();
}

void MainView::OnEnable() {
  // The switches live in LocalStore and not in this view, so the icons are read afresh at each
  // showing.
  UpdateState();
  if (auto* c = crossAds.get()) c->ShowCrossAds();
  if (GameManager::CurrentLevel > 2)
    if (auto* b = Bridge::Instance()) b->ShowInterstitialAd(false);
}

// Killing the tweens can cut off the completion that would clear isPlaySettingAnim, so both flags
// are reset by hand. Without that the settings button could stay blocked at the next showing.
void MainView::OnDisable() {
  // Left open or half open, the column is closed the next time the menu shows.
  for (auto& t : running_) t.Kill();
  running_.clear();
  isPlaySettingAnim = false;
  settingGroupShowing = false;
  for (const auto& b : listSettingButton)
    if (auto* button = b.get()) button->transform().SetLocalScale({0, 0, 0});
}

void MainView::OnSetting() {
  if (isPlaySettingAnim) return;
  if (settingGroupShowing) {
    SoundManager::PlayEffect("sfx_btn_setting_close");
    ZoomInSetting();
  } else {
    SoundManager::PlayEffect("sfx_btn_setting_show");
    UpdateState();
    ZoomOutSetting();
  }
}

void MainView::OnShowLevel() {
  SoundManager::PlayEffect("sfx_btn_play");
  if (auto* views = Views::Current()) views->ShowGamePlay();
}

void MainView::OnShop() {
  if (auto* views = Views::Current()) views->OpenShop();
}

void MainView::OnMusicButtonClick() {
  bool on = setting_switches::FlipMusic();
  setting_switches::ShowIcon(musicImage.get(), on, musicEnableSprite, musicDisableSprite);
}

void MainView::OnSoundButtonClick() {
  bool on = setting_switches::FlipSound();
  setting_switches::ShowIcon(soundImage.get(), on, soundEnableSprite, soundDisableSprite);
}

void MainView::OnPolicyButtonClick() {
  if (auto* b = Bridge::Instance()) b->PrivacyPolicy();
}

void MainView::OnVibrateButtonClick() { setting_switches::FlipVibrate(); }

void MainView::UpdateState() {
  setting_switches::ShowIcon(musicImage.get(), LocalStore::MusicEnable(), musicEnableSprite, musicDisableSprite);
  setting_switches::ShowIcon(soundImage.get(), LocalStore::SoundEnable(), soundEnableSprite, soundDisableSprite);
}

// Unfolds from index 0: three buttons start at 0, 0.2 and 0.4 s, and the third carries `last`. The
// showing flag flips at the start, which is harmless because OnSetting ignores clicks until the
// animation ends.
void MainView::ZoomOutSetting() {
  isPlaySettingAnim = true;
  settingGroupShowing = true;
  running_.clear();
  size_t n = listSettingButton.size();
  // With an empty column no tween would ever report the end, so the animating state is ended here.
  if (n == 0) isPlaySettingAnim = false;
  for (size_t k = 0; k < n; ++k)
    ScaleLater(listSettingButton[k].get(), kStep * static_cast<float>(k), 1, k + 1 == n);
}

// Folds in reverse: with three buttons, index 2 starts after 0.2 s, index 1 after 0.4 s and index
// 0 after 0.6 s. Index 0 carries `last` since it finishes after the others.
void MainView::ZoomInSetting() {
  isPlaySettingAnim = true;
  settingGroupShowing = false;
  running_.clear();
  size_t n = listSettingButton.size();
  if (n == 0) isPlaySettingAnim = false;
  // Bottom first: the button at index k waits 0.2 × (n − k) s, so the top one goes last.
  for (size_t k = n; k-- > 0;)
    ScaleLater(listSettingButton[k].get(), kStep * static_cast<float>(n - k), 0, k == 0);
}

// Works in two stages, a delayed call and then a scale tween, and both references go into running_
// so that OnDisable can stop either one. The view and the button are held by handle and tested
// when the delay ends, as either may be gone by then.
void MainView::ScaleLater(BaseButton* button, float delay, float to, bool last) {
  engine::Handle<MainView> self = this;
  engine::Handle<engine::GameObject> target = button ? button->gameObject() : nullptr;
  running_.push_back(game::Tweens().DelayedCall(self, delay, [self, target, to, last] {
    if (!self) return;
    engine::GameObject* go = target.get();
    if (!go) {
      // The last slot has to end the animating state even when its button is missing, otherwise
      // OnSetting would ignore clicks until the menu is next disabled.
      if (last) self->ResetZoomSetting();
      return;
    }
    auto scale = game::Tweens().Scale(go, {to, to, to}, kScale);
    if (last) scale.OnComplete([self] {
      if (self) self->ResetZoomSetting();
    });
    self->running_.push_back(scale);
  }, true));
}

void RegisterMainViewComponents(engine::TypeRegistry& types) {
  types.Register<MainView>("MainView")
      .Field("buttonSetting", &MainView::buttonSetting)
      .Field("buttonPlay", &MainView::buttonPlay)
      .Field("listSettingButton", &MainView::listSettingButton)
      .Field("buttonMusic", &MainView::buttonMusic)
      .Field("buttonSound", &MainView::buttonSound)
      .Field("buttonPolicy", &MainView::buttonPolicy)
      .Field("buttonShop", &MainView::buttonShop)
      .Field("musicImage", &MainView::musicImage)
      .Field("musicEnableSprite", &MainView::musicEnableSprite)
      .Field("musicDisableSprite", &MainView::musicDisableSprite)
      .Field("soundImage", &MainView::soundImage)
      .Field("soundEnableSprite", &MainView::soundEnableSprite)
      .Field("soundDisableSprite", &MainView::soundDisableSprite)
      .Field("crossAds", &MainView::crossAds);
  RegisterPlayerViewComponents(types);
}
