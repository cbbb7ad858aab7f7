/*
 * Opens and closes the settings group and flips the stored switches behind its buttons. A
 * SettingCall on a screen button calls Show or OnExit, which start a pop out or in through Play.
 * Play also books the call that clears isPlaySettingAnim, and until then both entry points return
 * at once. The flag settingGroupShowing tells a toggle which way to go next. The icons are read
 * from LocalStore on opening and after that follow each flip.
 */
#include "game/ui/popup_setting.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/ui/image.h"
#include "game/services/bridge.h"
#include "game/state/local_store.h"
#include "game/support/task_util.h"
#include "game/ui/setting_switches.h"
#include "game/ui/tween_animation.h"
#include "game/ui/widgets.h"

void PopupSetting::Awake() {
  // Ties a button to a member function and passes over a button the layout leaves out, so a screen
  // can have fewer switches.
  auto bind = [this](const engine::Handle<BaseButton>& b, void (PopupSetting::*fn)()) {
    if (auto* button = b.get()) button->onClick.AddListener(this, [this, fn] { (this->*fn)(); });
  };
  bind(buttonMusic, &PopupSetting::OnMusicButtonClick);
  bind(buttonSound, &PopupSetting::OnSoundButtonClick);
  bind(buttonVibrate, &PopupSetting::OnVibrateButtonClick);
  bind(buttonPolicy, &PopupSetting::OnPolicyButtonClick);
}

void PopupSetting::Show() {
  if (isPlaySettingAnim) return;
  // The stored switches may have changed while the group was in, so the icons are refreshed before
  // the buttons pop out.
  UpdateState();
  ZoomOutSetting();
}

void PopupSetting::OnExit() {
  if (!isPlaySettingAnim) ZoomInSetting();
}

void PopupSetting::UpdateState() {
  setting_switches::ShowIcon(musicImage.get(), LocalStore::MusicEnable(), musicEnableSprite, musicDisableSprite);
  setting_switches::ShowIcon(soundImage.get(), LocalStore::SoundEnable(), soundEnableSprite, soundDisableSprite);
  setting_switches::ShowIcon(vibrateImage.get(), LocalStore::VibrateEnable(), vibrateEnableSprite,
                             vibrateDisableSprite);
}

void PopupSetting::OnMusicButtonClick() {
  // The flip returns the new state, which goes straight to the icon with no second read of the
  // store.
  bool on = setting_switches::FlipMusic();
  setting_switches::ShowIcon(musicImage.get(), on, musicEnableSprite, musicDisableSprite);
}

void PopupSetting::OnSoundButtonClick() {
  bool on = setting_switches::FlipSound();
  setting_switches::ShowIcon(soundImage.get(), on, soundEnableSprite, soundDisableSprite);
}

void PopupSetting::OnVibrateButtonClick() {
  bool on = setting_switches::FlipVibrate();
  setting_switches::ShowIcon(vibrateImage.get(), on, vibrateEnableSprite, vibrateDisableSprite);
}

void PopupSetting::OnPolicyButtonClick() {
  if (auto* b = Bridge::Instance()) b->PrivacyPolicy();
}

void PopupSetting::ZoomOutSetting() {
  isPlaySettingAnim = true;
  // Set as the pop starts, not as it ends. A toggle tapped halfway out therefore chooses OnExit,
  // which the running animation makes it ignore: the tap is dropped, not queued.
  settingGroupShowing = true;
  TracePopupLine(gameObject(), true);
  Play("Out");
}

void PopupSetting::ZoomInSetting() {
  isPlaySettingAnim = true;
  settingGroupShowing = false;
  TracePopupLine(gameObject(), false);
  Play("In");
}

void PopupSetting::Play(const char* animation) {
  TweenAnimation::Restart(panel.get(), animation);
  for (const auto& b : listSettingButton)
    if (auto* button = b.get()) TweenAnimation::Restart(button->gameObject(), animation);
  // The lock is lifted by time alone, 0.5 game seconds after the start, and not by the animations
  // finishing. If the layout's "Out" or "In" takes longer, a new pop can start over it, so
  // kAnimTime has to cover the longest of them.
  TaskUtil::Delay(this, [this] { ResetZoomSetting(); }, kAnimTime);
}

void SettingCall::Awake() {
  auto* button = gameObject()->GetComponent<BaseButton>();
  // The call is checked here once, because the listener below treats everything that is not "Show"
  // or an opening "Toggle" as OnExit, so a misspelt call would otherwise close the group.
  if (!button || (call != "Show" && call != "OnExit" && call != "Toggle")) {
    engine::log::Error("SettingCall on \"" + gameObject()->name() + "\": " +
                       (!button ? std::string("no BaseButton on the object") : "unknown call \"" + call + "\""));
    return;
  }
  // The listener holds its own copies of the handle and the call, so a tap after the settings
  // group is gone does nothing, and changing `call` after Awake has no effect.
  engine::Handle<PopupSetting> target = popupSetting;
  std::string what = call;
  button->onClick.AddListener(this, [target, what] {
    PopupSetting* p = target.get();
    if (!p) return;
    if (what == "Show" || (what == "Toggle" && !p->settingGroupShowing)) p->Show();
    else p->OnExit();
  });
}

void RegisterPopupSettingComponents(engine::TypeRegistry& types) {
  // These strings are the names a layout uses for the fields, so renaming one here breaks the
  // layouts that set it.
  types.Register<PopupSetting>("PopupSetting")
      .Field("listSettingButton", &PopupSetting::listSettingButton)
      .Field("buttonMusic", &PopupSetting::buttonMusic)
      .Field("buttonSound", &PopupSetting::buttonSound)
      .Field("buttonVibrate", &PopupSetting::buttonVibrate)
      .Field("buttonPolicy", &PopupSetting::buttonPolicy)
      .Field("musicImage", &PopupSetting::musicImage)
      .Field("musicEnableSprite", &PopupSetting::musicEnableSprite)
      .Field("musicDisableSprite", &PopupSetting::musicDisableSprite)
      .Field("soundImage", &PopupSetting::soundImage)
      .Field("soundEnableSprite", &PopupSetting::soundEnableSprite)
      .Field("soundDisableSprite", &PopupSetting::soundDisableSprite)
      .Field("vibrateImage", &PopupSetting::vibrateImage)
      .Field("vibrateEnableSprite", &PopupSetting::vibrateEnableSprite)
      .Field("vibrateDisableSprite", &PopupSetting::vibrateDisableSprite)
      .Field("panel", &PopupSetting::panel);
  types.Register<SettingCall>("SettingCall")
      .Field("popupSetting", &SettingCall::popupSetting)
      .Field("call", &SettingCall::call);
  // The group's pops are TweenAnimations from the layout, so that type is registered along with
  // it.
  RegisterTweenAnimationComponents(types);
}
