// The video player: the first frame held in headless runs, frames falling due on the World's
// real time (dropped when late, looping at the end), the poster back on Stop, unplayable files
// logged once, and a player destroyed while its thread decodes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/picture_library.h"
#include "engine/render/sprite_renderer.h"
#include "engine/video/video_decoder.h"
#include "engine/video/video_player.h"
#include "engine/video/video_system.h"
#include "tests/render/render_fixture.h"
#include "tests/video/clip_writer.h"

namespace {

using engine::Rgba8;
using engine::VideoMode;
using render_test::kBlue;
using render_test::kGreen;
using render_test::kRed;
using render_test::kWhite;
using render_test::PrintTo;
using video_test::ClipRecipe;
using video_test::Colour;

constexpr Rgba8 kYellow{255, 255, 0, 255};
// The sprite on screen and the player's target share this one name. SetUp writes it as an .svg,
// and decoded frames then stand in for that file's picture until the player lets go of it.
constexpr const char* kPoster = "Video/Poster";
constexpr double kFrame = 1.0 / 60.0;

// A poster (white) drawn over the whole screen, a player drawing into it, and the log's lines.
class VideoScene : public render_test::RenderScene {
 protected:
  void SetUp() override {
    RenderScene::SetUp();
    WriteFile(std::string(kPoster) + ".svg", render_test::Svg(16, 16, render_test::Rect(0, 0, 16, 16, "#ffffff")));
    Screen(16, 16, 1);
    auto* screen = Object("Screen")->AddComponent<engine::SpriteRenderer>();
    screen->picture = kPoster;
    screen->size = {2, 2};
    player_ = Object("Player")->AddComponent<engine::VideoPlayer>();
    player_->targetTexture = kPoster;
    sink_ = engine::log::AddSink([this](engine::log::Level, std::string_view text) { lines_.emplace_back(text); });
  }
  void TearDown() override {
    // The sink captures `this` and appends to `lines_`, so it has to be gone before the fixture
    // is. Whatever the base teardown logs is not collected.
    engine::log::RemoveSink(sink_);
    RenderScene::TearDown();
  }

  // Red, green, blue: a tenth of a second each.
  std::string Clip(std::vector<Colour> pictures = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, int fps = 10) {
    // Each call writes to the same path and replaces the clip before it, so a test that needs two
    // clips at once must name the second itself. A failed write is an EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    std::string path = (dir_ / "clip.mp4").string(), error;
    EXPECT_TRUE(video_test::WriteClip(path, ClipRecipe{std::move(pictures), fps}, &error)) << error;
    return path;
  }

  // The colour the target picture holds now (its middle pixel); white when it is the poster.
  Rgba8 Picture() const {
    int w = 0, h = 0;
    const auto* px = render_->pictures().Pixels(kPoster, &w, &h);
    if (!px) return kWhite;
    // Four bytes a pixel, row by row: in a 32 x 32 clip the middle is (16 * 32 + 16) * 4 = 2112.
    const size_t at = (static_cast<size_t>(h / 2) * static_cast<size_t>(w) + static_cast<size_t>(w / 2)) * 4;
    return {(*px)[at], (*px)[at + 1], (*px)[at + 2], (*px)[at + 3]};
  }
  // What the screen shows: the drawn frame's middle.
  Rgba8 Drawn() { return AtWorld(Frame(), {0, 0}); }

  // One frame of `seconds`, the decoder caught up first (as it would be in real time).
  void Step(double seconds = kFrame) {
    // Without this wait the result would depend on how fast the decoding thread runs. Tests that
    // want it caught mid-work call `world_.Step` directly.
    player_->WaitUntilBuffered();
    world_.Step(seconds);
  }
  // Steps until the player's clock reaches `seconds` (a held first frame never does: a few
  // seconds' frames then).
  void PlayTo(double seconds) {
    // The 1e-9 absorbs rounding: nine steps of 1/60 may add up to a hair under 0.15, and a tenth
    // step would then be taken. The cap of 300 steps, five seconds, ends the loop when the clock
    // stands still.
    for (int i = 0; i < 300 && player_->time() < seconds - 1e-9; ++i) Step();
  }
  int ErrorLines() const {
    int n = 0;
    for (const auto& l : lines_) n += l.find("video: cannot play") != std::string::npos;
    return n;
  }

  engine::VideoPlayer* player_ = nullptr;
  std::vector<std::string> lines_;
  int sink_ = 0;
};

// MPEG-4 keeps solid colours to within a few steps.
::testing::AssertionResult Shows(Rgba8 got, Rgba8 want) {
  // A margin of 12 covers the coding loss, yet the test colours differ by far more in at least one
  // channel, so none passes for another.
  if (render_test::Near(got, want, 12)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "shows " << render_test::Str(got) << ", wants " << render_test::Str(want);
}

TEST_F(VideoScene, TheDecoderReadsEveryPictureAtItsTimeAndRewinds) {
  const std::string path = Clip();
  std::string error;
  auto decoder = engine::VideoDecoder::Open(path, &error);
  ASSERT_TRUE(decoder) << error;
  // The second pass must give the same times and colours, which shows that Rewind also works after
  // the end was reached. The inner loop stops on an error as well as at the end, so the count
  // check prints `error`.
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<double> times;
    std::vector<Rgba8> colours;
    double t = 0;
    engine::VideoFrame frame;
    while (decoder->Next(&t, &error) == engine::VideoDecoder::Result::Frame) {
      ASSERT_TRUE(decoder->Convert(frame, &error)) << error;
      EXPECT_EQ(frame.width, 32);
      times.push_back(t);
      colours.push_back({frame.rgba[0], frame.rgba[1], frame.rgba[2], frame.rgba[3]});
    }
    ASSERT_EQ(times.size(), 3u) << "pass " << pass << " " << error;
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(times[i], 0.1 * static_cast<double>(i), 1e-6);
    EXPECT_TRUE(Shows(colours[0], kRed));
    EXPECT_TRUE(Shows(colours[2], kBlue));
    EXPECT_NEAR(decoder->frameDuration(), 0.1, 1e-6);
    ASSERT_TRUE(decoder->Rewind(&error)) << error;
  }
}

// No mode is installed here, so this covers the default one. The picture is checked right after
// Play with no step between, so the first frame must be there when Play returns.
TEST_F(VideoScene, HeadlessPlayShowsTheFirstFrameAtOnceAndHoldsIt) {
  player_->url = Clip();
  player_->Play();
  EXPECT_TRUE(player_->isPlaying());
  EXPECT_TRUE(Shows(Picture(), kRed));
  EXPECT_TRUE(Shows(Drawn(), kRed));
  // One second, more than three lengths of the 0.3 s clip.
  for (int i = 0; i < 60; ++i) world_.Step(kFrame);
  EXPECT_TRUE(Shows(Drawn(), kRed));
  EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(VideoScene, FramesFallDueOnRealTimeAndLoopAtTheEnd) {
  engine::InstallVideo(world_, VideoMode::Play);
  player_->url = Clip();
  player_->Play();
  EXPECT_TRUE(Shows(Picture(), kWhite)) << "the poster stands until the first frame is decoded";
  world_.SetTimeScale(0);  // a paused game does not hold the video
  // Each sample falls in the middle of a picture's tenth of a second, so a step of 1/60 either way
  // changes nothing. From 0.35 on the clip is in its second round: 0.35 - 0.3 = 0.05, red again.
  const struct {
    double at;
    Rgba8 colour;
  } expected[] = {{0.05, kRed}, {0.15, kGreen}, {0.25, kBlue}, {0.35, kRed}, {0.45, kGreen}, {0.55, kBlue}, {0.65, kRed}};
  for (const auto& e : expected) {
    PlayTo(e.at);
    EXPECT_TRUE(Shows(Picture(), e.colour)) << "at " << e.at;
  }
  EXPECT_TRUE(Shows(Drawn(), kRed));
  EXPECT_TRUE(player_->isPlaying());
}

TEST_F(VideoScene, ALateFrameIsSkippedForTheOneDue) {
  engine::InstallVideo(world_, VideoMode::Play);
  player_->url = Clip();
  player_->Play();
  Step();
  EXPECT_TRUE(Shows(Picture(), kRed));
  // The clock lands between 0.22 and 0.24, within blue's 0.2 to 0.3, and green's whole span passes
  // inside this single step.
  Step(0.22);  // a stall past the green frame
  EXPECT_TRUE(Shows(Picture(), kBlue));
}

TEST_F(VideoScene, WithoutLoopingItStandsOnItsLastFrame) {
  engine::InstallVideo(world_, VideoMode::Play);
  player_->url = Clip();
  player_->isLooping = false;
  player_->Play();
  PlayTo(0.6);
  EXPECT_TRUE(Shows(Picture(), kBlue));
  EXPECT_FALSE(player_->isPlaying());
}

TEST_F(VideoScene, PauseHoldsTheFrameAndPlayGoesOnFromIt) {
  engine::InstallVideo(world_, VideoMode::Play);
  player_->url = Clip();
  player_->Play();
  PlayTo(0.15);
  player_->Pause();
  // Half a second, enough to run past the clip's end if the pause did not hold the clock.
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_TRUE(Shows(Picture(), kGreen));
  player_->Play();
  PlayTo(0.25);
  EXPECT_TRUE(Shows(Picture(), kBlue));
}

TEST_F(VideoScene, ANewUrlStartsFromItsBeginning) {
  engine::InstallVideo(world_, VideoMode::Play);
  player_->url = Clip();
  player_->Play();
  PlayTo(0.15);
  // Clip() would overwrite the file now playing, so the second clip gets its own name.
  std::string other = (dir_ / "other.mp4").string(), error;
  ASSERT_TRUE(video_test::WriteClip(other, ClipRecipe{{{255, 255, 0}, {0, 0, 255}}, 10}, &error)) << error;
  player_->url = other;
  player_->Play();
  // Checked before any step: with the clock still at 0.15, PlayTo(0.05) would return at once.
  // Yellow is not in the first clip, so it can only come from the new one.
  EXPECT_DOUBLE_EQ(player_->time(), 0);
  PlayTo(0.05);
  EXPECT_TRUE(Shows(Picture(), kYellow));
}

class StopCase : public VideoScene, public ::testing::WithParamInterface<VideoMode> {};

TEST_P(StopCase, StopBringsBackThePosterAndPlayStartsAgain) {
  engine::InstallVideo(world_, GetParam());
  player_->url = Clip();
  player_->Play();
  // Playing, this reaches green; with the first frame held the clock never gets there, PlayTo runs
  // out its cap and red stays. So the check below only asks that the poster is covered.
  PlayTo(0.15);
  EXPECT_FALSE(Shows(Picture(), kWhite));
  player_->Stop();
  EXPECT_FALSE(player_->isPlaying());
  // Stop must drop the pixels by itself, as no step comes between.
  EXPECT_FALSE(render_->pictures().HasPixels(kPoster));
  EXPECT_TRUE(Shows(Drawn(), kWhite));
  player_->Play();
  // Red in both modes; a player resuming where it was stopped would show green.
  PlayTo(0.05);
  EXPECT_TRUE(Shows(Picture(), kRed));
}

INSTANTIATE_TEST_SUITE_P(Modes, StopCase, ::testing::Values(VideoMode::FirstFrame, VideoMode::Play),
                         [](const auto& p) { return p.param == VideoMode::Play ? "playing" : "first_frame"; });

// `contents` is written to the file as it stands, except for the marker "clip-head", which the
// test replaces with the first 64 bytes of a real clip.
struct BrokenCase {
  const char* name;
  VideoMode mode;
  std::string contents;  // "" leaves no file at all
};

class BrokenFile : public VideoScene, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenFile, LogsOneLineAndKeepsThePoster) {
  engine::InstallVideo(world_, GetParam().mode);
  const std::string path = (dir_ / "broken.mp4").string();
  if (GetParam().contents == "clip-head") {
    // The start of a real clip, cut off inside its first picture.
    std::string clip = Clip();
    std::ifstream in(clip, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The mp4 muxer puts its index after the pictures unless told otherwise, so this head has
    // none.
    std::ofstream(path, std::ios::binary) << bytes.substr(0, 64);
  } else if (!GetParam().contents.empty()) {
    std::ofstream(path, std::ios::binary) << GetParam().contents;
  }
  player_->url = path;
  player_->Play();
  // Further steps give a failing player the chance to log again; the count must stay at one.
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_EQ(ErrorLines(), 1);
  EXPECT_FALSE(render_->pictures().HasPixels(kPoster));
  EXPECT_TRUE(Shows(Drawn(), kWhite));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenFile,
    ::testing::Values(BrokenCase{"missing_headless", VideoMode::FirstFrame, ""},
                      BrokenCase{"missing_playing", VideoMode::Play, ""},
                      BrokenCase{"garbage_headless", VideoMode::FirstFrame, std::string(4096, '\x5a')},
                      BrokenCase{"garbage_playing", VideoMode::Play, std::string(4096, '\x5a')},
                      BrokenCase{"text_playing", VideoMode::Play, "id,name\n1,not a video\n"},
                      BrokenCase{"cut_short_headless", VideoMode::FirstFrame, "clip-head"},
                      BrokenCase{"cut_short_playing", VideoMode::Play, "clip-head"}));

TEST_F(VideoScene, AnEmptyUrlIsLoggedOnce) {
  // The line must come from Play itself, since the world is never stepped.
  player_->Play();
  EXPECT_EQ(ErrorLines(), 1);
  EXPECT_FALSE(render_->pictures().HasPixels(kPoster));
}

TEST_F(VideoScene, DestroyedWhileDecodingItLetsGoOfThreadAndPicture) {
  engine::InstallVideo(world_, VideoMode::Play);
  // A longer, larger clip, so the thread is busy when the player goes.
  player_->url = Clip(std::vector<Colour>(40, Colour{255, 0, 0}));
  player_->Play();
  Step();
  // Stepped without waiting for the buffer, so the decoder may still be at work when the object is
  // destroyed. Two frames into a clip of four seconds, the end is far off.
  world_.Step(kFrame);
  EXPECT_TRUE(render_->pictures().HasPixels(kPoster));
  engine::Destroy(player_->gameObject());
  // The picture is checked only after this step, which gives the destruction a frame to be carried
  // out.
  world_.Step(kFrame);
  EXPECT_FALSE(render_->pictures().HasPixels(kPoster));
  EXPECT_TRUE(Shows(Drawn(), kWhite));
}

TEST_F(VideoScene, AWorldTornDownMidPlayJoinsItsDecoder) {
  const std::string path = Clip(std::vector<Colour>(40, Colour{0, 255, 0}));
  for (int run = 0; run < 3; ++run) {
    // A world of its own, because the fixture's must last until TearDown. The log sink belongs to
    // no world, so errors from this one are counted too.
    auto world = std::make_unique<engine::World>();
    engine::InstallVideo(*world, VideoMode::Play);
    auto* player = world->CreateGameObject("Player")->AddComponent<engine::VideoPlayer>();
    player->url = path;
    player->Play();
    // The first run tears down straight after Play, the others one step later, to meet the thread
    // at different stages.
    if (run > 0) world->Step(kFrame);
    world.reset();  // the thread may be opening, decoding or waiting
  }
  EXPECT_EQ(ErrorLines(), 0);
}

}  // namespace
