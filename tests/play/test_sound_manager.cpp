/*
 * Checks that sound requests are traced with whether they really played, and that background music
 * changes by fading. PlayBackgroundSound starts a tune at once when none is running or music is
 * off; otherwise the old one fades out first. The tests follow this through the trace and the
 * music source's volume.
 */
#include "board_fixture.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "game/state/local_store.h"

namespace {

class SoundTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    auto* go = world->CreateGameObject("SoundManager");
    // The object stays inactive until its sources and lists are set, so the manager is activated
    // with everything in place.
    go->SetActive(false);
    sm = go->AddComponent<SoundManager>();
    sm->audioSource = world->CreateGameObject("Effects", go)->AddComponent<engine::AudioSource>();
    sm->backgroundSound = world->CreateGameObject("Music", go)->AddComponent<engine::AudioSource>();
    sm->audioSource->playOnAwake = false;
    sm->backgroundSound->playOnAwake = false;
    sm->listMusicGamePlay = {"Sounds/music_gameplay_1"};
    sm->listMusicMainMenu = {"Sounds/music_mainmenu_1"};
    go->SetActive(true);
    Frames(1);
  }
  SoundManager* sm = nullptr;
};

TEST_F(SoundTest, EveryRequestIsTracedAndGatedByTheEffectsSwitch) {
  sm->PlaySoundEffect("sfx_button", 1);
  sm->PlaySoundEffect("", 1);                     // nothing at all
  sm->PlaySoundEffect("no_such_sound", 1);        // requested, not played
  // Three calls leave two trace lines: the unknown name is still recorded, the empty one is not.
  EXPECT_EQ(CountTraced("\"ev\":\"sound\""), 2);
  EXPECT_TRUE(Traced("\"name\":\"no_such_sound\",\"vol\":1,\"played\":false"));
  LocalStore::SoundEnable(false);
  trace.clear();
  sm->PlaySoundEffect("sfx_button", 1);
  EXPECT_TRUE(Traced("\"name\":\"sfx_button\",\"vol\":1,\"played\":false"));
}

TEST_F(SoundTest, TheFirstTuneStartsAtOnceAndLaterOnesCrossfade) {
  sm->PlayBackgroundSound(sm->listMusicMainMenu, true);
  EXPECT_TRUE(Traced("\"ev\":\"music\",\"list\":\"listMusicMainMenu\""));
  EXPECT_FLOAT_EQ(sm->backgroundSound->volume, 1);
  trace.clear();
  sm->PlayBackgroundSound(sm->listMusicGamePlay, true);
  EXPECT_FALSE(Traced("\"ev\":\"music\""));  // the old tune fades out for 1 s first
  // Half of the 60-frame fade-out leaves 0.5. The next 31 frames pass its end, where the new tune
  // is traced, and 61 more complete the fade-in.
  Frames(30);
  EXPECT_NEAR(sm->backgroundSound->volume, 0.5f, 0.05f);
  Frames(31);
  EXPECT_TRUE(Traced("\"list\":\"listMusicGamePlay\""));
  Frames(61);
  EXPECT_NEAR(sm->backgroundSound->volume, 1, 1e-4);
}

TEST_F(SoundTest, WithMusicOffTheTuneStillChangesSilently) {
  sm->PlayBackgroundSound(sm->listMusicMainMenu, true);
  LocalStore::MusicEnable(false);
  sm->OpenBGMusic(false);
  Frames(61);
  EXPECT_NEAR(sm->backgroundSound->volume, 0, 1e-4);
  trace.clear();
  sm->PlayBackgroundSound(sm->listMusicGamePlay, true);
  EXPECT_TRUE(Traced("\"list\":\"listMusicGamePlay\""));  // at once, no fade
  EXPECT_NEAR(sm->backgroundSound->volume, 0, 1e-4);
  LocalStore::MusicEnable(true);
  // Switching music back on fades in from silence over 1 s, so 30 frames reach about half volume.
  sm->OpenBGMusic(true);
  Frames(30);
  EXPECT_NEAR(sm->backgroundSound->volume, 0.5f, 0.05f);
}

}  // namespace
