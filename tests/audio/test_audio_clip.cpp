/*
 * Writes small sound files into temporary asset roots and checks how a clip path turns into a
 * clip: which root and extension win, what a missing or broken file gives, and how the audio
 * service remembers what it has loaded. Clips are loaded either straight from an asset database or
 * through a silent audio service in a world, and a log sink counts the lines that failures
 * produce.
 */
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "tests/audio/sound_files.h"

using namespace engine;
using namespace testfiles;

namespace {

// Collects log lines of every level but Info while it lives. The sink captures `this`, so the
// destructor has to take it out again.
struct LogLines {
  LogLines() {
    log::SetEcho(false);
    log::ResetOnce();
    id = log::AddSink([this](log::Level level, std::string_view text) {
      if (level != log::Level::Info) lines.emplace_back(text);
    });
  }
  ~LogLines() { log::RemoveSink(id); }
  std::vector<std::string> lines;
  int id;
};

TEST(AudioClip, FoundByPathOnTheRootsInOrder) {
  TempRoot first("clips-a"), second("clips-b");
  first.Write("Sounds/sfx_button.wav", Wav(0.25));
  first.Write("Sounds/theme.ogg", OggVorbis(12.0));
  first.Write("Sounds/both.wav", Wav(1.0));
  first.Write("Sounds/both.ogg", OggVorbis(2.0));
  // Lengths tell the files apart: 3.0 for Sounds/both would mean that the second root had won.
  second.Write("Sounds/both.wav", Wav(3.0));
  second.Write("Sounds/generated.wav", Wav(0.75));
  AssetDatabase assets({first.path(), second.path()});

  const struct {
    const char* path;
    double length;
  } cases[] = {
      {"Sounds/sfx_button", 0.25},
      {"Sounds/theme", 12.0},
      {"Sounds/both", 1.0},  // .wav before .ogg, first root before the second
      {"Sounds/both.ogg", 2.0},
      {"Sounds/generated", 0.75},
  };
  for (const auto& c : cases) {
    auto clip = AudioClip::Load(assets, c.path);
    ASSERT_TRUE(clip) << c.path;
    EXPECT_EQ(clip->name(), c.path);
    EXPECT_NEAR(clip->length(), c.length, 1e-9) << c.path;
  }
}

TEST(AudioClip, MissingIsNullQuietlyAndBrokenIsNullWithOneLine) {
  TempRoot root("clips-broken");
  // The RIFF tag is right but the form type reads WAVX, so this file is found and then rejected,
  // unlike the paths that lead nowhere.
  root.Write("Sounds/broken.wav", "RIFFxxxxWAVXjunk");
  AssetDatabase assets({root.path()});
  LogLines log;

  EXPECT_EQ(AudioClip::Load(assets, "Sounds/nothing_here"), nullptr);
  EXPECT_EQ(AudioClip::Load(assets, "../Sounds/broken"), nullptr);
  EXPECT_TRUE(log.lines.empty());

  EXPECT_EQ(AudioClip::Load(assets, "Sounds/broken"), nullptr);
  EXPECT_EQ(AudioClip::Load(assets, "Sounds/broken"), nullptr);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("broken.wav"), std::string::npos) << log.lines[0];
  EXPECT_EQ(log.lines[0].find('\n'), std::string::npos);
}

TEST(AudioClip, TheAudioServiceLoadsEachPathOnce) {
  TempRoot root("clips-cache");
  root.Write("Sounds/a.wav", Wav(0.5));
  World world;
  world.AddService<AssetDatabase>(std::vector<std::filesystem::path>{root.path()});
  auto& audio = world.AddService<SilentAudio>(world);

  auto a = audio.LoadClip("Sounds/a");
  ASSERT_TRUE(a);
  std::filesystem::remove(root.path() / "Sounds/a.wav");
  EXPECT_EQ(audio.LoadClip("Sounds/a"), a);  // no second look at the disk
  EXPECT_EQ(audio.LoadClip("Sounds/b"), nullptr);
}

TEST(AudioClip, AWorldWithoutAssetsFindsNothing) {
  World world;
  LogLines log;
  auto& audio = world.AddService<SilentAudio>(world);
  EXPECT_EQ(audio.LoadClip("Sounds/a"), nullptr);
  EXPECT_EQ(audio.LoadClip("Sounds/b"), nullptr);
  // Two different paths fail, yet a single line is expected: the complaint is not repeated for
  // each path.
  EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
