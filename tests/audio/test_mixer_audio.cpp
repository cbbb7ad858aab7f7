// The device backend, on SDL's dummy driver (it consumes sound in real time and plays nothing)
// or on a driver name that does not exist (no device at all). Never a real sound card.
#include "engine/audio/mixer_audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/install_audio.h"
#include "engine/core/log.h"
#include "tests/audio/sound_files.h"

using namespace engine;
using namespace testfiles;

namespace {

// Collects every log line with its level, Info included, so that tests can count by level.
// ResetOnce lets a once-only message be logged again even if an earlier test has already caused
// it.
struct LogLines {
  LogLines() {
    log::SetEcho(false);
    log::ResetOnce();
    id = log::AddSink([this](log::Level level, std::string_view text) {
      lines.push_back({level, std::string(text)});
    });
  }
  ~LogLines() { log::RemoveSink(id); }
  int Count(log::Level level) const {
    int n = 0;
    for (const auto& l : lines) n += l.level == level;
    return n;
  }
  struct Line {
    log::Level level;
    std::string text;
  };
  std::vector<Line> lines;
  int id;
};

// Builds worlds on a chosen SDL driver. Tests hold their worlds in local pointers, so these are
// gone before `root_` and its files are.
class DeviceTest : public ::testing::Test {
 protected:
  DeviceTest() : root_("device") {
    // No test here steps more than ten frames, so five-second clips do not run out in stepped
    // time. The two differ in format: 8000 Hz mono and 22050 Hz stereo.
    root_.Write("Sounds/long.wav", Wav(5.0));
    root_.Write("Sounds/tune.wav", Wav(5.0, 22050, 2));
  }
  // SDL takes the driver name from the environment, so it must be set before InstallAudio asks for
  // a device. The setting holds for the whole process, which is why the destructor removes it.
  std::unique_ptr<World> NewWorld(const char* driver) {
    setenv("SDL_AUDIODRIVER", driver, 1);
    auto w = std::make_unique<World>();
    w->AddService<AssetDatabase>(std::vector<std::filesystem::path>{root_.path()});
    InstallAudio(*w, AudioOutput::Device);
    return w;
  }
  ~DeviceTest() override { unsetenv("SDL_AUDIODRIVER"); }

  TempRoot root_;
};

TEST_F(DeviceTest, NoDeviceFallsBackToSilentWithOneLine) {
  LogLines log;
  auto world = NewWorld("lr_no_such_driver");
  Audio* audio = world->Get<Audio>();
  ASSERT_NE(audio, nullptr);
  EXPECT_FALSE(audio->audible());
  EXPECT_NE(dynamic_cast<SilentAudio*>(audio), nullptr);
  ASSERT_EQ(log.lines.size(), 1u);
  // `rfind` with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(log.lines[0].text.rfind("audio: ", 0), 0u) << log.lines[0].text;

  // Still the full bookkeeping, just not heard.
  audio->Play(audio->LoadClip("Sounds/long"));
  world->Step(1.0 / 60);
  EXPECT_EQ(audio->history().size(), 1u);
  EXPECT_EQ(audio->voices().size(), 1u);
}

TEST_F(DeviceTest, DummyDevicePlaysWithTheSameBookkeeping) {
  LogLines log;
  auto world = NewWorld("dummy");
  Audio* audio = world->Get<Audio>();
  ASSERT_TRUE(audio->audible()) << (log.lines.empty() ? "" : log.lines[0].text);
  EXPECT_NE(dynamic_cast<MixerAudio*>(audio), nullptr);

  auto* music = world->CreateGameObject("Music")->AddComponent<AudioSource>();
  music->clip = "Sounds/tune";
  music->loop = music->music = true;
  music->Play();
  auto* sfx = world->CreateGameObject("Sfx")->AddComponent<AudioSource>();
  sfx->PlayOneShot("Sounds/long", 0.5f);
  sfx->PlayOneShot("Sounds/long");
  for (int i = 0; i < 10; ++i) {
    music->volume = 1.0f - 0.1f * static_cast<float>(i);
    world->Step(1.0 / 60);
    // The music was started first and is therefore voice 0; its volume change must show after the
    // same step.
    EXPECT_FLOAT_EQ(audio->voices()[0].volume, music->volume);
  }
  EXPECT_EQ(audio->voices().size(), 3u);
  music->Pause();
  EXPECT_FALSE(music->isPlaying());
  music->UnPause();
  EXPECT_TRUE(music->isPlaying());
  sfx->Stop();
  // Stop ends both one-shots of the source, and the music remains.
  EXPECT_EQ(audio->voices().size(), 1u);
  EXPECT_EQ(audio->history().size(), 3u);
  EXPECT_EQ(log.Count(log::Level::Warning) + log.Count(log::Level::Error), 0);
}

TEST_F(DeviceTest, PastAllChannelsASoundIsDroppedOnTheDeviceOnly) {
  LogLines log;
  auto world = NewWorld("dummy");
  Audio* audio = world->Get<Audio>();
  ASSERT_TRUE(audio->audible());
  auto clip = audio->LoadClip("Sounds/long");
  // Starts two sounds more than there are channels. Each keeps its voice in the bookkeeping, and
  // the two that do not fit share a single warning.
  for (int i = 0; i < MixerAudio::kChannels + 2; ++i) audio->Play(clip);
  EXPECT_EQ(audio->voices().size(), static_cast<size_t>(MixerAudio::kChannels + 2));
  EXPECT_EQ(log.Count(log::Level::Warning), 1);

  // Stopping frees channels for new sounds.
  for (int i = 0; i < 4; ++i) audio->Stop(audio->voices().front().id);
  log.lines.clear();
  // Without this reset a repeated warning could be held back as already given, and the empty log
  // below would prove nothing.
  log::ResetOnce();
  audio->Play(clip);
  audio->Play(clip);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(DeviceTest, OneWorldHoldsTheDeviceAtATime) {
  LogLines log;
  auto first = NewWorld("dummy");
  ASSERT_TRUE(first->Get<Audio>()->audible());
  auto second = NewWorld("dummy");
  EXPECT_FALSE(second->Get<Audio>()->audible());
  EXPECT_EQ(log.lines.size(), 1u);
  second.reset();
  // Destroying the world that holds the device gives it back, so a later world in the same process
  // can be audible.
  first.reset();
  auto third = NewWorld("dummy");
  EXPECT_TRUE(third->Get<Audio>()->audible());
}

}  // namespace
