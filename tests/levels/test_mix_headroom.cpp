// The mix of a scripted play stays below full scale: the music plus every effect a drag on level
// 1 plays, started at the times and volumes the trace shows, mixed the way the sound device mixes
// them (each voice at its device volume, summed in 16 bits, then the output limiter).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/mix_levels.h"
#include "tests/support/level_run.h"

namespace {

namespace fs = std::filesystem;
using level_run::json;

constexpr int kRate = 44100;  // the device's rate

// A 16-bit PCM WAV, mono, brought to the device's rate by repeating samples.
std::vector<int16_t> ReadClip(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
                                 static_cast<uint8_t>(bytes[at + 2]) << 16 | static_cast<uint8_t>(bytes[at + 3]) << 24);
  };
  int rate = 0, channels = 0;
  std::vector<int16_t> out;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    std::string id(bytes.data() + at, 4);
    size_t size = u32(at + 4);
    if (id == "fmt ") {
      channels = static_cast<uint8_t>(bytes[at + 10]);
      rate = static_cast<int>(u32(at + 12));
    } else if (id == "data" && channels == 1 && rate > 0 && kRate % rate == 0) {
      const int repeat = kRate / rate;
      for (size_t i = 0; i + 1 < size && at + 9 + i < bytes.size(); i += 2) {
        auto s = static_cast<int16_t>(static_cast<uint8_t>(bytes[at + 8 + i]) | static_cast<uint8_t>(bytes[at + 9 + i]) << 8);
        for (int r = 0; r < repeat; ++r) out.push_back(s);
      }
    }
    at += 8 + size + (size & 1);
  }
  return out;
}

struct Voice {
  std::vector<int16_t> samples;
  size_t start;    // sample of the mix it starts at
  int volume;      // device volume, 0..128
  bool loop;
};

// Mixed as SDL_mixer does: each voice scaled by volume / 128 and added with 16-bit saturation.
std::vector<int16_t> Mix(const std::vector<Voice>& voices, size_t length) {
  std::vector<int16_t> out(length, 0);
  for (const Voice& v : voices) {
    if (v.samples.empty()) continue;
    for (size_t i = v.start, k = 0; i < length; ++i, ++k) {
      if (k >= v.samples.size()) {
        if (!v.loop) break;
        k = 0;
      }
      int sum = out[i] + v.samples[k] * v.volume / engine::mixlevels::kMaxDeviceVolume;
      out[i] = static_cast<int16_t>(std::clamp(sum, -32768, 32767));
    }
  }
  return out;
}

int SamplesAtFullScale(const std::vector<int16_t>& mix) {
  return static_cast<int>(std::count_if(mix.begin(), mix.end(), [](int16_t s) { return s >= 32767 || s <= -32768; }));
}

class MixHeadroom : public level_run::LevelRunTest {
 protected:
  void SetUp() override {
    LevelRunTest::SetUp();
    const char* generated = std::getenv("LR_GENERATED_ASSETS");
    sounds = fs::path(generated ? generated : "build/assets") / "Sounds";
  }
  fs::path sounds;
};

TEST_F(MixHeadroom, MusicWithTheEffectsOfADragStaysBelowFullScale) {
  json load = LoadLine();
  ASSERT_TRUE(load.contains("hints"));
  const auto& hint = load["hints"][0];
  const double start = load["rt"].get<double>() + 1.0;
  auto lines = Run(json::array({{{"at", start}, {"do", "drag"}, {"from", hint.front()}, {"to", hint.back()}, {"duration", 0.6}}}),
                   start + 3);

  // The tune that plays during the drag (at full volume: the loudest it gets), then every effect.
  struct Start {
    std::string clip;
    double at;
    float volume;
    bool loop;
  };
  std::vector<Start> starts;
  for (const auto& l : lines) {
    if (l["ev"] == "music") {
      // A new tune replaces the one before it.
      std::erase_if(starts, [](const Start& s) { return s.loop; });
      starts.push_back({l["clip"], l["rt"], 1.0f, true});
    }
    if (l["ev"] == "sound" && l["played"] == true && l["rt"].get<double>() >= start - 0.5)
      starts.push_back({"Sounds/" + l["name"].get<std::string>(), l["rt"], l["vol"].get<float>(), false});
  }
  ASSERT_FALSE(starts.empty());
  bool stretch = std::any_of(starts.begin(), starts.end(), [](const Start& s) { return s.clip == "Sounds/sfx_tay_co_gian"; });
  ASSERT_TRUE(stretch) << "the drag played no stretch sound";

  const double from = start - 0.5;
  const size_t length = static_cast<size_t>(3.5 * kRate);
  auto voices = [&](bool headroom) {
    std::vector<Voice> out;
    for (const Start& s : starts) {
      Voice v{ReadClip(sounds / (s.clip.substr(s.clip.find('/') + 1) + ".wav")), 0, 0, s.loop};
      EXPECT_FALSE(v.samples.empty()) << s.clip;
      // A tune that began before the window plays on from where it had got to.
      double offset = (s.at - from) * kRate;
      if (offset < 0 && s.loop && !v.samples.empty()) {
        size_t skip = static_cast<size_t>(-offset) % v.samples.size();
        std::rotate(v.samples.begin(), v.samples.begin() + static_cast<long>(skip), v.samples.end());
        offset = 0;
      }
      if (offset < 0) continue;
      v.start = static_cast<size_t>(offset);
      v.volume = headroom ? engine::mixlevels::DeviceVolume(s.volume)
                          : static_cast<int>(std::lround(s.volume * engine::mixlevels::kMaxDeviceVolume));
      out.push_back(std::move(v));
    }
    return out;
  };

  // At full device volume with nothing after the mix, the same sounds hit full scale.
  EXPECT_GT(SamplesAtFullScale(Mix(voices(false), length)), 0);

  std::vector<int16_t> mix = Mix(voices(true), length);
  EXPECT_EQ(SamplesAtFullScale(mix), 0) << "the voices saturated the 16-bit sum";
  engine::mixlevels::FinishMix(mix.data(), mix.size());
  int peak = 0;
  for (int16_t s : mix) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_LT(peak, 32767);
  EXPECT_GT(peak, 32768 / 4) << "headroom is not silence";
}

TEST(MixLimiter, IsPlainGainForOrdinaryLevelsAndNeverReachesFullScale) {
  using engine::mixlevels::Limit;
  const struct {
    float in, low, high;
  } cases[] = {
      {0, 0, 0},
      {0.1f, 0.25f, 0.25f},      // plain make-up gain
      {-0.2f, -0.5f, -0.5f},
      {0.5f, 0.6f, 0.97f},       // past the knee: bent, but louder than the knee
      {1, 0.9f, 0.97f},          // a full-scale sum
      {4, 0.96f, 0.97f},         // far over: pressed against the ceiling
      {-4, -0.97f, -0.96f},
  };
  for (const auto& c : cases) {
    float out = Limit(c.in);
    EXPECT_GE(out, c.low - 1e-6f) << c.in;
    EXPECT_LE(out, c.high + 1e-6f) << c.in;
  }
  // Louder in, louder out: no fold-over anywhere.
  for (float x = 0; x < 4; x += 0.01f) EXPECT_LE(Limit(x), Limit(x + 0.01f)) << x;
  EXPECT_EQ(engine::mixlevels::DeviceVolume(1), 32);
  EXPECT_EQ(engine::mixlevels::DeviceVolume(0.5f), 16);
}

}  // namespace
