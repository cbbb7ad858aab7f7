// The settings group: small buttons that pop out of a screen and back in (music, sound effects,
// vibration, the privacy policy). The screen's own buttons open and close it (SettingCall below);
// nothing else in the game does. Each button of the group carries two TweenAnimations from the
// layout: "Out" pops it out, "In" pops it back.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class TypeRegistry;
}
namespace engine::ui {
class Image;
}
class BaseButton;

class PopupSetting : public engine::Component {
 public:
  static constexpr float kAnimTime = 0.5f;  // game seconds a pop out or in holds off the next one

  std::vector<engine::Handle<BaseButton>> listSettingButton;
  engine::Handle<BaseButton> buttonMusic;
  engine::Handle<BaseButton> buttonSound;
  engine::Handle<BaseButton> buttonVibrate;
  engine::Handle<BaseButton> buttonPolicy;
  engine::Handle<engine::ui::Image> musicImage;
  std::string musicEnableSprite;
  std::string musicDisableSprite;
  engine::Handle<engine::ui::Image> soundImage;
  std::string soundEnableSprite;
  std::string soundDisableSprite;
  engine::Handle<engine::ui::Image> vibrateImage;
  std::string vibrateEnableSprite;
  std::string vibrateDisableSprite;
  bool isPlaySettingAnim = false;
  bool settingGroupShowing = false;
  // The plate behind the buttons, if the layout has one: it pops out and in with them.
  engine::Handle<engine::GameObject> panel;

  void Awake() override;

  // Both are ignored while the group pops out or in.
  void Show();
  void OnExit();
  void UpdateState();
  void OnMusicButtonClick();
  void OnSoundButtonClick();
  void OnVibrateButtonClick();
  void OnPolicyButtonClick();
  void ResetZoomSetting() { isPlaySettingAnim = false; }

 private:
  void ZoomOutSetting();
  void ZoomInSetting();
  void Play(const char* animation);
};

// Puts a screen button in charge of a settings group: "Show", "OnExit", or "Toggle" (whichever of
// the two fits the group's state).
//
//   {"type": "BaseButton"}, {"type": "SettingCall", "popupSetting": "PopupSetting", "call": "Toggle"}
class SettingCall : public engine::Component {
 public:
  engine::Handle<PopupSetting> popupSetting;
  std::string call = "Toggle";

  // An unknown call or a missing button writes one error line and binds nothing.
  void Awake() override;
};

void RegisterPopupSettingComponents(engine::TypeRegistry& types);
