// Stretched copies kept between frames: when one is made, what it knows about its transparent
// pixels, and that it never outlives the texture it was made from.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/blit_cache.h"
#include "render_fixture.h"

namespace {

using engine::BlitCache;
using engine::TexelRect;
using engine::Tint;
using render_test::PrintTo;

class Copies : public ::testing::Test {
 protected:
  Copies() {
    frame_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGB888);
    renderer_ = SDL_CreateSoftwareRenderer(frame_);
    cache_ = std::make_unique<BlitCache>(renderer_);
  }
  ~Copies() override {
    cache_.reset();
    for (SDL_Texture* t : textures_) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(frame_);
  }

  // A w x h picture of `argb`, with the columns from `clearFrom` on fully transparent and
  // `bandRows` rows from `bandFrom` at half alpha.
  SDL_Texture* Picture(int w, int h, Uint32 argb, int clearFrom = -1, int bandFrom = 0, int bandRows = 0) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    if (clearFrom >= 0) {
      SDL_Rect clear{clearFrom, 0, w - clearFrom, h};
      SDL_FillRect(s, &clear, 0);
    }
    SDL_Rect band{0, bandFrom, w, bandRows};
    if (bandRows > 0) SDL_FillRect(s, &band, (argb & 0xffffff) | 0x80000000u);
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    textures_.push_back(t);
    return t;
  }
  // The colour of the copy's centre, drawn alone on black.
  Uint32 CentreOf(SDL_Texture* copy, int w, int h) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect at{0, 0, w, h};
    SDL_RenderCopy(renderer_, copy, nullptr, &at);
    return static_cast<const Uint32*>(frame_->pixels)[(h / 2) * frame_->pitch / 4 + w / 2] & 0xffffff;
  }

  SDL_Surface* frame_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<BlitCache> cache_;
  std::vector<SDL_Texture*> textures_;
};

struct WhenCase {
  const char* name;
  bool translucentPicture;
  Tint tint;
  std::vector<std::vector<int>> widthsPerFrame;  // the 20 x 20 picture asked for at these widths
  std::vector<bool> copied;                      // whether each request got a copy
};

class CopiesWhen : public Copies, public ::testing::WithParamInterface<WhenCase> {};

TEST_P(CopiesWhen, AreMadeForWhatIsDrawnAgainAndWorthIt) {
  const WhenCase& c = GetParam();
  SDL_Texture* picture = Picture(20, 20, c.translucentPicture ? 0x80ff0000 : 0xffff0000);
  std::vector<bool> got;
  for (const auto& widths : c.widthsPerFrame) {
    for (int w : widths) got.push_back(cache_->Find(picture, {0, 0, 20, 20}, w, 20, c.tint).texture != nullptr);
    cache_->EndFrame();
  }
  EXPECT_EQ(got, c.copied);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopiesWhen,
    ::testing::Values(
        WhenCase{"same_size_two_frames_running", false, {}, {{30}, {30}, {30}}, {false, true, true}},
        WhenCase{"twice_in_one_frame", false, {}, {{30, 30}}, {false, true}},
        WhenCase{"a_frame_between", false, {}, {{30}, {}, {30}, {30}}, {false, false, true}},
        WhenCase{"size_changing_every_frame", false, {}, {{30}, {31}, {32}, {33}}, {false, false, false, false}},
        WhenCase{"unscaled_opaque", false, {}, {{20}, {20}}, {false, true}},
        WhenCase{"unscaled_translucent_gains_nothing", true, {}, {{20}, {20}, {20}}, {false, false, false}},
        WhenCase{"unscaled_but_tinted", true, {200, 100, 255, 255}, {{20}, {20}}, {false, true}}),
    [](const auto& test) { return std::string(test.param.name); });

struct RowsCase {
  const char* name;
  Uint32 argb;
  int clearFrom;     // first transparent column, -1 for none
  int bandFrom = 0;  // rows of half alpha
  int bandRows = 0;
  Tint tint;
  std::vector<engine::RowRun> rows;
};

class CopiesRows : public Copies, public ::testing::WithParamInterface<RowsCase> {};

// Opaque rows are drawn without blending and with nothing under them: a row holding a single
// pixel that is not opaque once tinted must not be one of them.
TEST_P(CopiesRows, AreOpaqueOnlyWhenEveryPixelIs) {
  const RowsCase& c = GetParam();
  SDL_Texture* picture = Picture(20, 10, c.argb, c.clearFrom, c.bandFrom, c.bandRows);
  cache_->Find(picture, {0, 0, 20, 10}, 20, 10, c.tint);
  auto copy = cache_->Find(picture, {0, 0, 20, 10}, 20, 10, c.tint);
  ASSERT_TRUE(copy.texture);
  EXPECT_EQ(*copy.rows, c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopiesRows,
    ::testing::Values(RowsCase{"opaque", 0xff3366cc, -1, 0, 0, {250, 255, 255, 255}, {{0, 10, true}}},
                      RowsCase{"clear_right_margin", 0xff3366cc, 15, 0, 0, {250, 255, 255, 255}, {{0, 10, false}}},
                      RowsCase{"translucent_band", 0xff3366cc, -1, 3, 2, {}, {{0, 3, true}, {3, 2, false}, {5, 5, true}}},
                      RowsCase{"faded_by_its_tint", 0xff3366cc, -1, 0, 0, {255, 255, 255, 128}, {{0, 10, false}}},
                      RowsCase{"nearly_opaque", 0xfe3366cc, -1, 0, 0, {250, 255, 255, 255}, {{0, 10, false}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(Copies, CarryTheirTint) {
  SDL_Texture* white = Picture(20, 20, 0xffffffff);
  const Tint orange{255, 128, 0, 255};
  cache_->Find(white, {0, 0, 20, 20}, 30, 30, orange);
  auto copy = cache_->Find(white, {0, 0, 20, 20}, 30, 30, orange);
  ASSERT_TRUE(copy.texture);
  EXPECT_EQ(CentreOf(copy.texture, 30, 30), 0xff8000u);
}

TEST_F(Copies, FollowTheirSourceNotItsAddress) {
  SDL_Texture* red = Picture(20, 20, 0xffff0000);
  cache_->Find(red, {0, 0, 20, 20}, 30, 30, {});
  ASSERT_TRUE(cache_->Find(red, {0, 0, 20, 20}, 30, 30, {}).texture);
  // A texture made where a freed one was: no user data, pixels of its own. (Staged on the same
  // texture, since the address sanitizer never hands freed memory out again.)
  SDL_SetTextureUserData(red, nullptr);
  std::vector<Uint32> green(20 * 20, 0xff00ff00);
  ASSERT_EQ(SDL_UpdateTexture(red, nullptr, green.data(), 20 * 4), 0);
  cache_->Find(red, {0, 0, 20, 20}, 30, 30, {});
  auto copy = cache_->Find(red, {0, 0, 20, 20}, 30, 30, {});
  ASSERT_TRUE(copy.texture);
  EXPECT_EQ(CentreOf(copy.texture, 30, 30), 0x00ff00u);
}

TEST_F(Copies, AreFreedOnceUnusedForAWhile) {
  SDL_Texture* kept = Picture(20, 20, 0xffff0000);
  SDL_Texture* dropped = Picture(20, 20, 0xff0000ff);
  for (int frame = 0; frame < 2; ++frame) {
    cache_->Find(kept, {0, 0, 20, 20}, 30, 30, {});
    cache_->Find(dropped, {0, 0, 20, 20}, 30, 30, {});
    cache_->EndFrame();
  }
  EXPECT_EQ(cache_->copyCount(), 2);
  for (int frame = 0; frame <= BlitCache::kIdleFrames; ++frame) {
    cache_->Find(kept, {0, 0, 20, 20}, 30, 30, {});
    cache_->EndFrame();
  }
  EXPECT_EQ(cache_->copyCount(), 1);
}

}  // namespace
