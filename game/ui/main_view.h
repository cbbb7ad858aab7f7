// The main menu: the play button (the current level at once), the shop button, the
// cross-promotion strip, and the settings column: the settings button unfolds a column of small
// buttons (music, sound effects, the privacy policy, whatever else the layout lists) one after
// another, top first, and folds it back bottom first. Each showing from level 3 on asks for an
// interstitial (the ad manager's pacing decides whether one shows).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/tween/tween_ref.h"

namespace engine {
class TypeRegistry;
}
namespace engine::ui {
class Image;
}
class BaseButton;
class CrossAdsEvent;

class MainView : public engine::Component {
 public:
  static constexpr float kStep = 0.2f;   // real seconds between two buttons of the column
  static constexpr float kScale = 0.25f;  // game seconds each button takes to grow or shrink

  engine::Handle<BaseButton> buttonSetting;
  engine::Handle<BaseButton> buttonPlay;
  std::vector<engine::Handle<BaseButton>> listSettingButton;  // top to bottom
  engine::Handle<BaseButton> buttonMusic;
  engine::Handle<BaseButton> buttonSound;
  engine::Handle<BaseButton> buttonPolicy;
  engine::Handle<BaseButton> buttonShop;
  engine::Handle<engine::ui::Image> musicImage;
  std::string musicEnableSprite;
  std::string musicDisableSprite;
  engine::Handle<engine::ui::Image> soundImage;
  std::string soundEnableSprite;
  std::string soundDisableSprite;
  engine::Handle<CrossAdsEvent> crossAds;
  bool isPlaySettingAnim = false;
  bool settingGroupShowing = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnSetting();
  void OnShowLevel();
  void OnMusicButtonClick();
  void OnSoundButtonClick();
  void OnPolicyButtonClick();
  void OnVibrateButtonClick();
  void OnShop();
  void ResetZoomSetting() { isPlaySettingAnim = false; }
  void UpdateState();

 private:
  void ZoomOutSetting();
  void ZoomInSetting();
  // After `delay` real seconds, scales the button to `to` over kScale game seconds; the last
  // button of the change ends the animating state.
  void ScaleLater(BaseButton* button, float delay, float to, bool last);

  std::vector<engine::TweenRef> running_;  // cut short when the menu is left
};

void RegisterMainViewComponents(engine::TypeRegistry& types);
