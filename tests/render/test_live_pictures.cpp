// Pictures whose pixels are set from memory (a video's frames): drawn wherever the picture's
// name is drawn, at the picture's own size, replaced frame after frame without a stale copy of
// an older frame showing, and back to the asset once cleared.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/picture_library.h"
#include "engine/render/sprite_renderer.h"
#include "render_fixture.h"

namespace {

using render_test::kBlue;
using render_test::kGreen;
using render_test::kRed;
using render_test::PrintTo;
using render_test::Rect;
using render_test::Str;
using render_test::Svg;
using engine::Rgba8;
using engine::Vec2;

std::vector<uint8_t> Solid(int w, int h, Rgba8 c) {
  std::vector<uint8_t> px;
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
  return px;
}

struct DrawCase {
  const char* name;
  bool shortcuts;
  float rotation;  // degrees: a turned sprite is drawn as triangles, a square one as a copy
};

class LivePictures : public render_test::RenderScene, public ::testing::WithParamInterface<DrawCase> {
 protected:
  void SetUp() override {
    RenderScene::SetUp();
    WriteFile("Video/Poster.svg", Svg(40, 40, Rect(0, 0, 40, 40, "#0000ff")));
    Screen(40, 40, 2).SetSoftwareShortcuts(GetParam().shortcuts);
    auto* go = Object("Screen");
    go->transform().SetLocalRotation(GetParam().rotation);
    sprite_ = go->AddComponent<engine::SpriteRenderer>();
    sprite_->picture = "Video/Poster";
    sprite_->size = {3, 3};  // drawn larger than the frames: every one is stretched
  }
  Rgba8 Centre() { return AtWorld(Frame(), {0, 0}); }
  engine::PictureLibrary& pictures() { return render_->pictures(); }
  engine::SpriteRenderer* sprite_ = nullptr;
};

TEST_P(LivePictures, EachNewFrameIsDrawnAndClearingBringsBackTheAsset) {
  EXPECT_TRUE(render_test::Near(Centre(), kBlue)) << Str(Centre());
  auto red = Solid(4, 4, kRed);
  ASSERT_TRUE(pictures().SetPixels("Video/Poster", red.data(), 4, 4));
  // Drawn several frames running: long enough for any copy of it to be kept.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(render_test::Near(Centre(), kRed)) << i << " " << Str(Centre());
  auto green = Solid(4, 4, kGreen);
  ASSERT_TRUE(pictures().SetPixels("Video/Poster", green.data(), 4, 4));
  EXPECT_TRUE(render_test::Near(Centre(), kGreen)) << Str(Centre());
  // The picture keeps the size its asset gives it, whatever the frames' size.
  auto small = Solid(2, 1, kRed);
  ASSERT_TRUE(pictures().SetPixels("Video/Poster", small.data(), 2, 1));
  EXPECT_EQ(pictures().NaturalSize("Video/Poster"), (Vec2{40, 40}));
  EXPECT_TRUE(render_test::Near(Centre(), kRed)) << Str(Centre());
  pictures().ClearPixels("Video/Poster");
  EXPECT_FALSE(pictures().HasPixels("Video/Poster"));
  EXPECT_TRUE(render_test::Near(Centre(), kBlue)) << Str(Centre());
}

INSTANTIATE_TEST_SUITE_P(Draws, LivePictures,
                         ::testing::Values(DrawCase{"copied", true, 0}, DrawCase{"copied_plainly", false, 0},
                                           DrawCase{"as_triangles", true, 30}, DrawCase{"triangles_plainly", false, 30}));

class LivePictureInput : public render_test::RenderScene {};

TEST_F(LivePictureInput, ANameWithoutAnAssetTakesTheFrameSizeWithoutAWarning) {
  Screen(20, 20);
  std::vector<std::string> lines;
  int sink = engine::log::AddSink([&](engine::log::Level, std::string_view text) { lines.emplace_back(text); });
  auto px = Solid(6, 3, kRed);
  ASSERT_TRUE(render_->pictures().SetPixels("Video/Nowhere", px.data(), 6, 3));
  EXPECT_EQ(render_->pictures().NaturalSize("Video/Nowhere"), (Vec2{6, 3}));
  engine::log::RemoveSink(sink);
  EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(LivePictureInput, EmptyOrOversizedFramesAreRefused) {
  Screen(20, 20);
  auto px = Solid(2, 2, kRed);
  auto& pictures = render_->pictures();
  EXPECT_FALSE(pictures.SetPixels("Video/Poster", nullptr, 2, 2));
  EXPECT_FALSE(pictures.SetPixels("Video/Poster", px.data(), 0, 2));
  EXPECT_FALSE(pictures.SetPixels("Video/Poster", px.data(), 2, -1));
  EXPECT_FALSE(pictures.SetPixels("Video/Poster", px.data(), 100000, 1));
  EXPECT_FALSE(pictures.HasPixels("Video/Poster"));
}

}  // namespace
