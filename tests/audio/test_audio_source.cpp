/*
 * Drives audio sources on the silent backend through a stepped world and checks what they play,
 * how loud and for how long. Sources start voices in the audio service; `voices()` shows what is
 * held now, while `history()` keeps a record of each start, so a test can tell a continued sound
 * from a restarted one. The test class writes short WAVs into a temporary root, registers the
 * asset database and then installs audio. Time moves only through `Frames`, so expected positions
 * are plain frame counts.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/audio/install_audio.h"
#include "engine/core/log.h"
#include "tests/audio/sound_files.h"

using namespace engine;
using namespace testfiles;

namespace {

// At this step 15 frames make 0.25 s and 30 make 0.5 s, the lengths of the short clips.
constexpr double kFrame = 1.0 / 60;

// Runs a function after Update every frame, where the tween scheduler writes volumes.
struct AfterUpdateHook : System {
  // May be empty, in which case the hook does nothing; assigning null switches it off.
  std::function<void()> fn;
  void AfterUpdate() override {
    if (fn) fn();
  }
};

// Sets a source's volume from LateUpdate, the component-side counterpart of the hook above.
// `source` has to be set before the next frame, as it is used without a check.
struct LateVolumeWriter : Component {
  Handle<AudioSource> source;
  float value = 0;
  void LateUpdate() override { source->volume = value; }
};

// `root_` is declared before `world_`, so the world is destroyed first, while its sound files
// still exist. `audio_` is borrowed and must not be used beyond the world.
class SilentAudioTest : public ::testing::Test {
 protected:
  SilentAudioTest() : root_("source") {
    log::SetEcho(false);
    root_.Write("Sounds/half.wav", Wav(0.5));
    root_.Write("Sounds/quarter.wav", Wav(0.25));
    root_.Write("Sounds/tune_a.wav", Wav(0.5));
    root_.Write("Sounds/tune_b.wav", Wav(1.0));
    world_.AddService<AssetDatabase>(std::vector<std::filesystem::path>{root_.path()});
    audio_ = &InstallAudio(world_, AudioOutput::Silent);
  }

  // The fields are set after AddComponent, so they are not yet in place while the component is
  // being added. Tests start the sound themselves.
  AudioSource* Source(const char* name, const char* clip = "", bool loop = false, bool music = false) {
    auto* s = world_.CreateGameObject(name)->AddComponent<AudioSource>();
    s->clip = clip;
    s->loop = loop;
    s->music = music;
    return s;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_.Step(kFrame);
  }
  const Voice* OnlyVoice() const { return audio_->voices().size() == 1 ? &audio_->voices()[0] : nullptr; }

  TempRoot root_;
  World world_;
  Audio* audio_ = nullptr;
};

TEST_F(SilentAudioTest, OneShotsOverlapAndEachIsInTheHistory) {
  auto* sfx = Source("Sfx");
  auto clip = audio_->LoadClip("Sounds/half");
  sfx->PlayOneShot(clip);
  sfx->PlayOneShot(clip);
  Frames(15);
  sfx->PlayOneShot("Sounds/quarter");
  EXPECT_EQ(audio_->voices().size(), 3u);

  const auto& h = audio_->history();
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(h[0].clip, "Sounds/half");
  EXPECT_EQ(h[1].clip, "Sounds/half");
  EXPECT_EQ(h[0].frame, h[1].frame);
  EXPECT_EQ(h[2].clip, "Sounds/quarter");
  EXPECT_EQ(h[2].frame, h[0].frame + 15);
  for (const auto& r : h) EXPECT_EQ(r.source, "Sfx");

  // The two halves end together at 0.5 s; the quarter started at 0.25 s ends with them.
  Frames(14);
  // Frame 29 is at 0.483 s, just short of the end, and two more frames reach 0.517 s. Checking on
  // either side of frame 30 keeps rounding at exactly 0.5 s out of the result.
  EXPECT_EQ(audio_->voices().size(), 3u);
  EXPECT_TRUE(sfx->isPlaying());
  Frames(2);
  EXPECT_TRUE(audio_->voices().empty());
  EXPECT_FALSE(sfx->isPlaying());
}

// The product is limited to 0..1, not the call volume alone: 0.8 times 2.0 is 1.6 and is heard as
// 1.0, whereas limiting the call volume first would give 0.8. A negative call volume is heard as
// 0, and so is anything from a muted source.
TEST_F(SilentAudioTest, OneShotLoudnessIsSourceVolumeTimesCallVolume) {
  const struct {
    float sourceVolume;
    bool mute;
    float callVolume;
    float heard;
  } cases[] = {
      {1.0f, false, 1.0f, 1.0f},  {0.5f, false, 0.4f, 0.2f}, {0.0f, false, 1.0f, 0.0f},
      {1.0f, true, 1.0f, 0.0f},   {0.8f, false, 2.0f, 1.0f}, {1.0f, false, -1.0f, 0.0f},
  };
  auto* sfx = Source("Sfx");
  for (const auto& c : cases) {
    sfx->volume = c.sourceVolume;
    sfx->mute = c.mute;
    sfx->PlayOneShot("Sounds/half", c.callVolume);
    // A one-shot at zero loudness must still start and be recorded. Stopping here also keeps
    // `back()` off an empty list.
    ASSERT_FALSE(audio_->history().empty());
    EXPECT_FLOAT_EQ(audio_->history().back().volume, c.heard)
        << c.sourceVolume << " x " << c.callVolume << (c.mute ? " muted" : "");
    Frames(1);
    // The one-shots of earlier cases are only a few frames old and still sounding, so the newest
    // voice is taken from the back.
    EXPECT_FLOAT_EQ(audio_->voices().back().volume, c.heard);
  }
}

TEST_F(SilentAudioTest, LoopingKeepsPlayingPastItsLengthAndOnceStops) {
  const struct {
    bool loop;
    bool music;
  } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "loop " << c.loop << " music " << c.music);
    audio_->ClearHistory();
    auto* s = Source("Music", "Sounds/tune_a", c.loop, c.music);
    s->Play();
    Frames(29);
    EXPECT_TRUE(s->isPlaying());
    // 29 frames are 0.483 s, still inside the 0.5 s tune, so looping and single plays agree up to
    // here.
    EXPECT_NEAR(s->time(), 29 * kFrame, 1e-4);
    Frames(91);  // two seconds in all: four lengths of the tune
    EXPECT_EQ(s->isPlaying(), c.loop);
    if (c.loop) EXPECT_NEAR(s->time(), 0.0, 1e-4);  // wrapped back to the start, not restarted
    else EXPECT_EQ(s->time(), 0.0f);
    // One record after four passes: wrapping round is not a new start.
    EXPECT_EQ(audio_->history().size(), 1u);
    world_.DestroyImmediate(s->gameObject());
  }
}

TEST_F(SilentAudioTest, VolumeWrittenLateInTheFrameIsHeardThatFrame) {
  auto* music = Source("Music", "Sounds/tune_b", true, true);
  music->Play();
  auto* sfx = Source("Sfx");
  sfx->PlayOneShot("Sounds/half", 0.5f);

  // A fade as the tween scheduler runs it: a new value after every Update.
  auto& hook = world_.AddService<AfterUpdateHook>();
  int frame = 0;
  hook.fn = [&] {
    ++frame;
    music->volume = 1.0f - 0.1f * static_cast<float>(frame);
    // The one-shot keeps its own factor of 0.5 while the source volume moves: in frame 3 the
    // source is at 0.7 and the one-shot is heard at 0.35.
    sfx->volume = music->volume;
  };
  for (int i = 0; i < 8; ++i) {
    Frames(1);
    ASSERT_EQ(audio_->voices().size(), 2u);
    EXPECT_FLOAT_EQ(audio_->voices()[0].volume, music->volume) << "frame " << frame;
    EXPECT_FLOAT_EQ(audio_->voices()[1].volume, sfx->volume * 0.5f) << "frame " << frame;
  }
  // The function refers to locals of this test, while the hook lives in `world_`, which outlasts
  // them. Clearing it also stops the fade from changing the volume in the steps below.
  hook.fn = nullptr;

  auto* writer = world_.CreateGameObject("Writer")->AddComponent<LateVolumeWriter>();
  writer->source = music;
  writer->value = 0.35f;
  Frames(1);
  EXPECT_FLOAT_EQ(audio_->voices()[0].volume, 0.35f);

  // With the writer gone the source keeps the last value, 0.35, which is what unmuting has to
  // bring back.
  world_.DestroyImmediate(writer->gameObject());
  music->mute = true;
  Frames(1);
  EXPECT_FLOAT_EQ(audio_->voices()[0].volume, 0.0f);
  EXPECT_TRUE(music->isPlaying());  // muted, not stopped: unmuting resumes the same tune
  music->mute = false;
  Frames(1);
  EXPECT_FLOAT_EQ(audio_->voices()[0].volume, 0.35f);
  // Only the two original starts are recorded; fading, muting and unmuting add none.
  EXPECT_EQ(audio_->history().size(), 2u);
}

TEST_F(SilentAudioTest, MissingOrEmptyClipsPlayNothing) {
  auto* s = Source("Sfx");
  const std::function<void()> actions[] = {
      [&] { s->clip = ""; s->Play(); },
      [&] { s->clip = "Sounds/not_there"; s->Play(); },
      [&] { s->PlayOneShot(AudioClipPtr{}); },
      [&] { s->PlayOneShot("Sounds/not_there"); },
      [&] { s->PlayOneShot(""); },
      [&] { audio_->Play(nullptr); },
  };
  // A request that finds no clip may leave neither a voice nor a history record, whether it comes
  // through the source or straight from the service.
  for (size_t i = 0; i < std::size(actions); ++i) {
    actions[i]();
    Frames(1);
    EXPECT_TRUE(audio_->history().empty()) << "action " << i;
    EXPECT_TRUE(audio_->voices().empty()) << "action " << i;
    EXPECT_FALSE(s->isPlaying()) << "action " << i;
  }

  // A tune that is playing goes on when Play() is asked for a clip that is not there.
  s->clip = "Sounds/tune_b";
  s->Play();
  s->clip = "Sounds/not_there";
  // The lookup has to fail before the current voice is stopped, or this call would silence tune_b.
  s->Play();
  Frames(1);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(audio_->history().size(), 1u);
}

TEST_F(SilentAudioTest, PauseHoldsThePositionAndStopEndsOneShotsToo) {
  auto* s = Source("Src", "Sounds/tune_b");
  s->Play();
  s->PlayOneShot("Sounds/half");
  Frames(12);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  Frames(60);  // far longer than the one-shot: paused sounds do not run out
  EXPECT_EQ(audio_->voices().size(), 2u);
  EXPECT_NEAR(s->time(), 12 * kFrame, 1e-4);
  s->UnPause();
  // 12 frames before the pause and 6 after it give 18; the 60 paused ones do not count. At 0.3 s
  // the half-second one-shot is still alive, so the Stop below really has two voices to end.
  Frames(6);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 18 * kFrame, 1e-4);

  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(audio_->voices().empty());
  EXPECT_EQ(s->time(), 0.0f);

  s->Play();  // after Stop, Play starts from the beginning
  Frames(1);
  EXPECT_NEAR(s->time(), kFrame, 1e-4);
}

TEST_F(SilentAudioTest, SuspendHoldsEverySoundAndResumeLeavesTheGamesOwnPauses) {
  auto* music = Source("Music", "Sounds/tune_b", true, true);
  auto* held = Source("Held", "Sounds/tune_b", true);
  music->Play();
  held->Play();
  Frames(6);
  held->Pause();  // the game's own pause
  // Suspension is kept apart from a source's own pause. Pausing `held` first shows that resuming
  // lifts only the suspension.
  audio_->SetSuspended(true);
  auto* late = Source("Late", "Sounds/tune_a", true);
  late->Play();  // started while away: waits with the rest
  Frames(120);   // longer than either clip: nothing runs out or moves on
  EXPECT_NEAR(music->time(), 6 * kFrame, 1e-4);
  EXPECT_NEAR(late->time(), 0, 1e-4);
  EXPECT_EQ(audio_->voices().size(), 3u);

  audio_->SetSuspended(false);
  // Music has its 6 earlier frames plus these 3, `late` has only these 3, and `held` stays at its
  // 6. The 120 suspended frames count for none of them.
  Frames(3);
  EXPECT_NEAR(music->time(), 9 * kFrame, 1e-4);
  EXPECT_NEAR(late->time(), 3 * kFrame, 1e-4);
  EXPECT_FALSE(held->isPlaying());  // still paused by the game
  EXPECT_NEAR(held->time(), 6 * kFrame, 1e-4);
}

TEST_F(SilentAudioTest, ANewMusicTuneReplacesTheOldOneAndEffectsPlayOn) {
  auto* a = Source("MusicA", "Sounds/tune_a", true, true);
  auto* b = Source("MusicB", "Sounds/tune_b", true, true);
  auto* sfx = Source("Sfx", "Sounds/tune_b", true);
  a->Play();
  sfx->Play();
  Frames(3);
  // Starting a music source ends the music of another source, while `sfx`, whose `music` is false,
  // is left alone.
  b->Play();
  Frames(1);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_TRUE(b->isPlaying());
  EXPECT_TRUE(sfx->isPlaying());
  // Replaying the same source restarts its tune.
  Frames(10);
  b->Play();
  EXPECT_EQ(b->time(), 0.0f);
  int musicVoices = 0;
  for (const auto& v : audio_->voices()) musicVoices += v.music;
  EXPECT_EQ(musicVoices, 1);
  // One start each for `a` and `sfx` and two for `b`: a replay is a new record, unlike a loop that
  // wraps.
  EXPECT_EQ(audio_->history().size(), 4u);
}

TEST_F(SilentAudioTest, SoundsRunOnRealTimeWhileGameTimeIsFrozen) {
  auto* s = Source("Sfx");
  world_.SetTimeScale(0);
  s->PlayOneShot("Sounds/half");
  // With the time scale at 0 the clip still runs by the length passed to Step: playing at 0.483 s,
  // over at 0.517 s.
  Frames(29);
  EXPECT_TRUE(s->isPlaying());
  Frames(2);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(SilentAudioTest, DisablingOrDestroyingTheSourceSilencesIt) {
  const std::function<void(AudioSource*)> ends[] = {
      [](AudioSource* s) { s->gameObject()->SetActive(false); },
      [](AudioSource* s) { s->SetEnabled(false); },
      [this](AudioSource* s) { world_.Destroy(s->gameObject()); },
  };
  for (size_t i = 0; i < std::size(ends); ++i) {
    auto* s = Source("Src", "Sounds/tune_b", true);
    s->playOnAwake = false;
    s->Play();
    s->PlayOneShot("Sounds/half");
    Frames(1);
    ends[i](s);
    Frames(1);
    EXPECT_TRUE(audio_->voices().empty()) << "case " << i;
    // The third case has already had its object destroyed by the world, so `s` must not be touched
    // again. The test goes by position in `ends`, so reordering that list means changing it too.
    if (i < 2) world_.DestroyImmediate(s->gameObject());
  }
}

TEST_F(SilentAudioTest, AnInstantiatedSourceCarriesItsFieldsAndPlaysOnAwake) {
  RegisterAudioComponents(world_.types());
  auto* templ = world_.CreateGameObject("Template");
  // An inactive template gives an inactive copy, which leaves time to rename it before it wakes.
  // That is why the record below names Copy as its source.
  templ->SetActive(false);
  auto* s = templ->AddComponent<AudioSource>();
  s->clip = "Sounds/tune_a";
  s->volume = 0.25f;
  s->loop = true;
  s->music = true;

  auto* copy = world_.Instantiate(templ);
  copy->SetName("Copy");
  EXPECT_TRUE(audio_->history().empty());
  copy->SetActive(true);
  ASSERT_EQ(audio_->history().size(), 1u);
  const auto& r = audio_->history()[0];
  EXPECT_EQ(r.clip, "Sounds/tune_a");
  EXPECT_EQ(r.source, "Copy");
  EXPECT_FLOAT_EQ(r.volume, 0.25f);
  EXPECT_TRUE(r.loop);
  EXPECT_TRUE(r.music);
  EXPECT_NEAR(r.length, 0.5, 1e-9);

  // Turned off in the prefab, it waits to be told.
  auto* quiet = world_.Instantiate(templ);
  // This has to come before SetActive, since activation is what starts the sound.
  quiet->GetComponent<AudioSource>()->playOnAwake = false;
  quiet->SetActive(true);
  EXPECT_EQ(audio_->history().size(), 1u);
}

}  // namespace
