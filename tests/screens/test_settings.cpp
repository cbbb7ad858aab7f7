// The settings switches (music, sound effects, vibration) as the main menu's column and the
// settings group flip them: stored at once, kept across a restart, acted on at once; the column's
// and the group's timing on the virtual clock; the policy link and the vibration.
#include "screens_fixture.h"

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/ui/image.h"
#include "game/flow/view_controller.h"
#include "game/services/link_opener.h"
#include "game/services/service_settings.h"
#include "game/state/local_store.h"
#include "game/support/sound_manager.h"
#include "game/support/vibrator.h"
#include "game/ui/main_view.h"
#include "game/ui/popup_setting.h"
#include "game/ui/widgets.h"

namespace screens_test {
namespace {

constexpr const char* kMusicOn = "Screens/Pictures/button_music_on";
constexpr const char* kMusicOff = "Screens/Pictures/button_music_off";

class SettingsWorld : public ScreensWorld {
 protected:
  void SetUp() override {
    ScreensWorld::SetUp();
    game::SetLinkOpener([this](const std::string& url) { links.push_back(url); });
    game::SetVibrator({});
  }
  void TearDown() override {
    game::SetLinkOpener({});
    game::SetVibrator({});
    ScreensWorld::TearDown();
  }

  // The scene with a sound manager that has its two sources, past the loading bar.
  void Start() {
    auto* go = world().CreateGameObject("SoundManager");
    sound = go->AddComponent<SoundManager>();
    sound->audioSource = world().CreateGameObject("audioSource", go)->AddComponent<engine::AudioSource>();
    auto* music = world().CreateGameObject("backgroundSound", go)->AddComponent<engine::AudioSource>();
    music->music = true;
    music->loop = true;
    sound->backgroundSound = music;
    sound->listMusicMainMenu = {"Sounds/music_mainmenu_1"};
    ASSERT_TRUE(BuildScene());
    Seconds(10.2);
  }
  void ShowMain() {
    ViewController::Instance->ShowMain();
    Seconds(2.5);  // past the music's cross-fade
  }
  MainView* Menu() {
    auto* go = Unique("MainMenu");
    return go ? go->GetComponent<MainView>() : nullptr;
  }
  // The settings group sits on the level list.
  PopupSetting* Group() {
    if (ViewController::Instance->viewState != ViewState::SelectLevel) {
      ViewController::Instance->ShowLevel();
      Seconds(2.5);
    }
    auto* go = Unique("ListLevel/PopupSetting");
    return go ? go->GetComponent<PopupSetting>() : nullptr;
  }
  static float ScaleOf(const engine::Handle<BaseButton>& b) { return b ? b->transform().localScale().x : -1; }
  float MusicVolume() const { return sound->backgroundSound->volume; }

  SoundManager* sound = nullptr;
  std::vector<std::string> links;
};

TEST_F(SettingsWorld, MainMenuSwitchesActAtOnceAndOutliveARestart) {
  Start();
  ShowMain();
  MainView* menu = Menu();
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->musicImage->sprite, kMusicOn);
  EXPECT_FLOAT_EQ(MusicVolume(), 1);

  Tap("MainMenu/btnSetting");
  Seconds(1);
  Tap("MainMenu/btnMusic");
  Seconds(0.3);  // the button's pop runs before its handler
  EXPECT_FALSE(LocalStore::MusicEnable());
  EXPECT_EQ(menu->musicImage->sprite, kMusicOff);
  EXPECT_TRUE(Traced("\"ev\":\"store\",\"key\":\"MusicKey\",\"value\":0"));
  Seconds(1.1);
  EXPECT_FLOAT_EQ(MusicVolume(), 0);  // faded out within 1 s; the tune keeps playing silently

  Tap("MainMenu/btnSound");
  Seconds(0.3);
  EXPECT_FALSE(LocalStore::SoundEnable());
  EXPECT_FLOAT_EQ(sound->audioSource->volume, 0);
  trace.clear();
  sound->PlaySoundEffect("sfx_button", 1);
  EXPECT_TRUE(Traced("\"name\":\"sfx_button\"", "\"played\":false"));

  // The game started again on the same data: both switches are still off, and the menu says so.
  EndWorld();
  StartWorld();
  Start();
  EXPECT_FALSE(LocalStore::MusicEnable());
  EXPECT_FALSE(LocalStore::SoundEnable());
  EXPECT_FLOAT_EQ(MusicVolume(), 0);
  EXPECT_FLOAT_EQ(sound->audioSource->volume, 0);
  ShowMain();
  EXPECT_EQ(Menu()->musicImage->sprite, kMusicOff);

  // Music back on: it fades in over 1 s.
  Tap("MainMenu/btnSetting");
  Seconds(1);
  Tap("MainMenu/btnMusic");
  Seconds(0.3);
  EXPECT_TRUE(LocalStore::MusicEnable());
  EXPECT_LT(MusicVolume(), 1);
  Seconds(1);
  EXPECT_FLOAT_EQ(MusicVolume(), 1);
  EXPECT_EQ(Menu()->musicImage->sprite, kMusicOn);
}

// Each column button's scale `at` seconds after the settings press, and whether the next press
// is taken.
struct ColumnFrame {
  double at;
  float scale[3];
  bool animating;
};

// A scale of -1 stands for "on its way": past 0 and short of 1.
void ExpectColumn(MainView* menu, const ColumnFrame& f) {
  for (size_t k = 0; k < 3; ++k) {
    float s = menu->listSettingButton[k]->transform().localScale().x;
    if (f.scale[k] < 0) {
      EXPECT_GT(s, 0.02f) << "button " << k << " at " << f.at << " s";
      EXPECT_LT(s, 0.98f) << "button " << k << " at " << f.at << " s";
    } else {
      EXPECT_NEAR(s, f.scale[k], 0.02f) << "button " << k << " at " << f.at << " s";
    }
  }
  EXPECT_EQ(menu->isPlaySettingAnim, f.animating) << "at " << f.at << " s";
}

TEST_F(SettingsWorld, ColumnOpensTopFirstAndClosesBottomFirstOnTheVirtualClock) {
  Start();
  ShowMain();
  MainView* menu = Menu();
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->listSettingButton.size(), 3u);

  // Opening: the buttons start at 0, 0.2 and 0.4 s and take 0.25 s each; done at 0.65 s.
  menu->OnSetting();
  EXPECT_TRUE(Traced("\"name\":\"sfx_btn_setting_show\""));
  const ColumnFrame open[] = {
      {0.1, {-1, 0, 0}, true},
      {0.3, {1, -1, 0}, true},
      {0.6, {1, 1, -1}, true},
      {0.7, {1, 1, 1}, false},
  };
  double t = 0;
  for (const auto& f : open) {
    Seconds(f.at - t);
    t = f.at;
    ExpectColumn(menu, f);
  }
  EXPECT_TRUE(menu->settingGroupShowing);

  // Closing: the bottom one goes at 0.2 s, the middle at 0.4 s, the top at 0.6 s; done at 0.85 s.
  menu->OnSetting();
  EXPECT_TRUE(Traced("\"name\":\"sfx_btn_setting_close\""));
  EXPECT_FALSE(menu->settingGroupShowing);
  const ColumnFrame close[] = {
      {0.18, {1, 1, 1}, true},
      {0.5, {1, -1, 0}, true},
      {0.7, {-1, 0, 0}, true},
      {0.9, {0, 0, 0}, false},
  };
  t = 0;
  for (const auto& f : close) {
    Seconds(f.at - t);
    t = f.at;
    ExpectColumn(menu, f);
  }
}

TEST_F(SettingsWorld, ColumnPressesDuringItsAnimationAreIgnoredAndLeavingTheMenuClosesIt) {
  Start();
  ShowMain();
  MainView* menu = Menu();
  ASSERT_TRUE(menu);
  menu->OnSetting();
  Seconds(0.3);
  trace.clear();
  menu->OnSetting();  // still opening: ignored, no sound
  EXPECT_TRUE(menu->settingGroupShowing);
  EXPECT_FALSE(Traced("sfx_btn_setting"));

  // Left half open, and back: closed, and the settings button answers at once.
  ViewController::Instance->ShowLevel();
  Seconds(1);
  ShowMain();
  EXPECT_FALSE(menu->settingGroupShowing);
  EXPECT_FALSE(menu->isPlaySettingAnim);
  for (const auto& b : menu->listSettingButton) EXPECT_EQ(ScaleOf(b), 0);
  menu->OnSetting();
  EXPECT_TRUE(menu->settingGroupShowing);
  Seconds(0.7);
  for (const auto& b : menu->listSettingButton) EXPECT_FLOAT_EQ(ScaleOf(b), 1);
}

TEST_F(SettingsWorld, ColumnDelaysRunOnRealTimeAndItsScalesOnGameTime) {
  Start();
  ShowMain();
  MainView* menu = Menu();
  ASSERT_TRUE(menu);
  world().SetTimeScale(0);
  menu->OnSetting();
  Seconds(1);
  for (const auto& b : menu->listSettingButton) EXPECT_EQ(ScaleOf(b), 0);  // scales stand still
  EXPECT_TRUE(menu->isPlaySettingAnim);
  world().SetTimeScale(1);
  Seconds(0.3);  // every delay is over: all three grow together
  for (const auto& b : menu->listSettingButton) EXPECT_FLOAT_EQ(ScaleOf(b), 1);
  EXPECT_FALSE(menu->isPlaySettingAnim);
}

TEST_F(SettingsWorld, GroupPopsOutAndInWithItsAnimationsAndIgnoresPressesMeanwhile) {
  Start();
  PopupSetting* group = Group();
  ASSERT_TRUE(group);
  ASSERT_EQ(group->listSettingButton.size(), 5u);
  for (const auto& b : group->listSettingButton) EXPECT_EQ(ScaleOf(b), 0);

  Tap("ListLevel/PopupSetting/btnSetting");
  Seconds(0.25);  // the gear's pop, then the group starts out
  EXPECT_TRUE(group->settingGroupShowing);
  EXPECT_TRUE(group->isPlaySettingAnim);
  EXPECT_TRUE(Traced("\"ev\":\"popup\",\"name\":\"PopupSetting\",\"open\":true"));
  group->OnExit();  // ignored mid-animation
  EXPECT_TRUE(group->settingGroupShowing);
  Seconds(0.6);
  EXPECT_FALSE(group->isPlaySettingAnim);
  for (const auto& b : group->listSettingButton) EXPECT_FLOAT_EQ(ScaleOf(b), 1);

  Tap("PopupSetting/btnClose");
  Seconds(0.25);
  EXPECT_FALSE(group->settingGroupShowing);
  EXPECT_TRUE(Traced("\"ev\":\"popup\",\"name\":\"PopupSetting\",\"open\":false"));
  group->Show();  // ignored mid-animation
  EXPECT_FALSE(group->settingGroupShowing);
  Seconds(0.6);
  for (const auto& b : group->listSettingButton) EXPECT_FLOAT_EQ(ScaleOf(b), 0);
}

TEST_F(SettingsWorld, GroupAnimationHoldsWhileTheGameIsPaused) {
  Start();
  PopupSetting* group = Group();
  ASSERT_TRUE(group);
  world().SetTimeScale(0);
  group->Show();
  Seconds(2);
  EXPECT_TRUE(group->isPlaySettingAnim);  // the 0.5 s runs on game time
  world().SetTimeScale(1);
  Seconds(0.6);
  EXPECT_FALSE(group->isPlaySettingAnim);
}

TEST_F(SettingsWorld, GroupSwitchesStoreAndActAndThePolicyOpensThroughTheLinkOpener) {
  Start();
  PopupSetting* group = Group();
  ASSERT_TRUE(group);
  group->Show();
  Seconds(0.6);
  EXPECT_EQ(group->vibrateImage->sprite, "Screens/Pictures/button_vibrate_on");

  Tap("PopupSetting/btnSound");
  Seconds(0.3);
  EXPECT_FALSE(LocalStore::SoundEnable());
  EXPECT_FLOAT_EQ(sound->audioSource->volume, 0);
  EXPECT_EQ(group->soundImage->sprite, "Screens/Pictures/button_sound_off");

  Tap("PopupSetting/btnMusic");
  Seconds(1.3);
  EXPECT_FALSE(LocalStore::MusicEnable());
  EXPECT_FLOAT_EQ(MusicVolume(), 0);

  Tap("PopupSetting/btnPolicy");
  Seconds(0.3);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0], game::settings::kPrivacyPolicyUrl);
  EXPECT_TRUE(Traced("\"ev\":\"url\""));

  // Shown again, the icons follow the stored switches.
  LocalStore::SoundEnable(true);
  group->OnExit();
  Seconds(0.6);
  group->Show();
  EXPECT_EQ(group->soundImage->sprite, "Screens/Pictures/button_sound_on");
  EXPECT_EQ(group->musicImage->sprite, "Screens/Pictures/button_music_off");
}

TEST_F(SettingsWorld, VibrationSwitchedOnVibratesOnceAndSwitchedOffDoesNot) {
  Start();
  PopupSetting* group = Group();
  ASSERT_TRUE(group);
  int buzzes = 0;
  game::SetVibrator([&buzzes] { ++buzzes; });

  group->OnVibrateButtonClick();  // on (the default) -> off
  EXPECT_FALSE(LocalStore::VibrateEnable());
  EXPECT_EQ(buzzes, 0);
  EXPECT_EQ(group->vibrateImage->sprite, "Screens/Pictures/button_vibrate_off");
  EXPECT_TRUE(Traced("\"ev\":\"store\",\"key\":\"VibrateKey\",\"value\":0"));

  group->OnVibrateButtonClick();  // off -> on
  EXPECT_TRUE(LocalStore::VibrateEnable());
  EXPECT_EQ(buzzes, 1);

  // A device without a vibrator says so in the log instead.
  game::SetVibrator({});
  group->OnVibrateButtonClick();
  trace.clear();
  group->OnVibrateButtonClick();
  EXPECT_EQ(CountTraced("\"ev\":\"log\"", "vibrate: this device has no vibrator"), 1);
}

}  // namespace
}  // namespace screens_test
