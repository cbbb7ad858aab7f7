// Drawing straight into the frame's memory must give exactly the pixels SDL's software renderer
// gives for the same triangles: same coverage, same texels, same rounding of every blend.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/render/memory_frame.h"
#include "render_fixture.h"

namespace {

using engine::FramePixels;
using engine::PixelSpan;
using engine::Rgba8;
using engine::Texels;
using engine::Vec2;
using render_test::PrintTo;

// Unequal sides, so that mixing up width and height, or a row length, shows as differing pixels.
constexpr int kWidth = 96, kHeight = 80;
constexpr int kTexWidth = 23, kTexHeight = 17;

// Two frames over the same busy background: one drawn by SDL, one by hand.
class MemoryFrame : public ::testing::Test {
 protected:
  // SDL draws into surface_, the code under test into mine_. The picture is kept twice with the
  // same values, as an SDL texture and in texels_.
  MemoryFrame() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    // Plain triangles take the renderer's blend mode and textured ones their texture's, so both
    // are set; the renderer's default would overwrite instead of blend.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // A picture as pictures come from SVG: RGBA bytes, texels from clear through translucent to solid.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, kTexWidth, kTexHeight, 32, SDL_PIXELFORMAT_ABGR8888);
    engine::Random random(5);
    for (int y = 0; y < kTexHeight; ++y)
      for (int x = 0; x < kTexWidth; ++x) {
        auto r = static_cast<Uint8>(random.Range(0, 256)), g = static_cast<Uint8>(random.Range(0, 256));
        auto b = static_cast<Uint8>(random.Range(0, 256));
        // Clear wins over solid: at (3, 2) the sum 5 gives alpha 0, at (3, 1) the column gives
        // 255. The rest are random, and the fixed seed repeats them on each run.
        Uint8 a = (x + y) % 5 == 0 ? 0 : x % 3 == 0 ? 255 : static_cast<Uint8>(random.Range(0, 256));
        // pitch is in bytes, so it is divided by 4 to step over whole pixels.
        static_cast<Uint32*>(picture->pixels)[y * picture->pitch / 4 + x] = SDL_MapRGBA(picture->format, r, g, b, a);
        // The same texel packed as alpha, red, green, blue from the top byte down, without row
        // padding: r 1, g 2, b 3, a 255 is 0xFF010203.
        texels_.push_back(Uint32{a} << 24 | Uint32{r} << 16 | Uint32{g} << 8 | b);
      }
    texture_ = SDL_CreateTextureFromSurface(renderer_, picture);
    SDL_FreeSurface(picture);
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    mine_.resize(kWidth * kHeight);
  }
  // The texture belongs to the renderer and the renderer draws into the surface, so they go in
  // that order.
  ~MemoryFrame() override {
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }

  // Writes the same pixels to both frames. Needed before each comparison: blending depends on what
  // lies beneath, and earlier drawing would otherwise remain.
  void Background() {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // Unsigned multiplication wraps and scatters nearby positions into unrelated colours; the
        // mask keeps 24 bits, leaving the top byte 0.
        Uint32 c = (static_cast<Uint32>(x * 7 + y * 13) * 2654435761u) & 0xffffff;
        static_cast<Uint32*>(surface_->pixels)[y * surface_->pitch / 4 + x] = c;
        mine_[static_cast<size_t>(y * kWidth + x)] = c;
      }
  }
  FramePixels Mine() { return {mine_.data(), kWidth, 0, 0, kWidth, kHeight}; }
  Texels Pixels() const { return {texels_.data(), kTexWidth, kTexHeight}; }

  // "" when both frames match, else where they first differ.
  std::string Differences() const {
    int off = 0;
    std::string first;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // The top byte is unused in this surface format, so both sides mask it off.
        Uint32 want = static_cast<const Uint32*>(surface_->pixels)[y * surface_->pitch / 4 + x] & 0xffffff;
        Uint32 got = mine_[static_cast<size_t>(y * kWidth + x)] & 0xffffff;
        if (want != got && off++ == 0)
          first = "(" + std::to_string(x) + "," + std::to_string(y) + ") " + std::to_string(got) + " instead of " +
                  std::to_string(want);
      }
    return off ? std::to_string(off) + " pixels differ, first at " + first : "";
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::vector<Uint32> texels_;
  std::vector<Uint32> mine_;
};

// half is measured from the centre before turning. With quarter_turn, the corner (20, 14) from the
// centre moves to (-14, 20), which puts it at (26.5, 50.5).
struct QuadCase {
  const char* name;
  Vec2 centre, half;
  float radians;
  SDL_Color tint;
  Vec2 uvFrom{0, 0}, uvTo{1, 1};
};

class TexturedTriangles : public MemoryFrame, public ::testing::WithParamInterface<QuadCase> {};

// A turned picture, as a sprite at an angle is drawn: two triangles sharing a diagonal.
TEST_P(TexturedTriangles, BlendAsTheRendererBlends) {
  const QuadCase& c = GetParam();
  Background();
  const float cs = std::cos(c.radians), sn = std::sin(c.radians);
  const Vec2 local[4] = {{-c.half.x, -c.half.y}, {c.half.x, -c.half.y}, {c.half.x, c.half.y}, {-c.half.x, c.half.y}};
  // Smaller y in the frame takes uvTo.y, so the picture stands upside down in frame rows before it
  // is turned.
  const Vec2 uvs[4] = {{c.uvFrom.x, c.uvTo.y}, {c.uvTo.x, c.uvTo.y}, {c.uvTo.x, c.uvFrom.y}, {c.uvFrom.x, c.uvFrom.y}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i)
    v[i] = {{c.centre.x + local[i].x * cs - local[i].y * sn, c.centre.y + local[i].x * sn + local[i].y * cs},
            c.tint,
            {uvs[i].x, uvs[i].y}};
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, texture_, v, 4, indices, 6);
  // The same corners go to the code under test one triangle at a time. A pixel on the shared
  // diagonal must be blended by one triangle only, or translucent texels would come out stronger
  // than SDL's.
  for (int t = 0; t < 6; t += 3) {
    Vec2 at[3], uv[3];
    for (int k = 0; k < 3; ++k) {
      const SDL_Vertex& q = v[indices[t + k]];
      at[k] = {q.position.x, q.position.y};
      uv[k] = {q.tex_coord.x, q.tex_coord.y};
    }
    engine::BlendTexturedTriangle(Pixels(), uv, Mine(), at, Rgba8{c.tint.r, c.tint.g, c.tint.b, c.tint.a});
  }
  EXPECT_EQ(Differences(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TexturedTriangles,
    ::testing::Values(QuadCase{"turned", {40.5f, 30.5f}, {20, 14}, 0.5f, {255, 255, 255, 255}},
                      QuadCase{"enlarged", {48.5f, 40.5f}, {40, 30}, 2.2f, {255, 255, 255, 255}},
                      QuadCase{"reduced", {20.5f, 20.5f}, {7, 5}, 1.1f, {255, 255, 255, 255}},
                      QuadCase{"tinted", {40.5f, 30.5f}, {20, 14}, 4.0f, {255, 140, 20, 255}},
                      QuadCase{"faded", {40.5f, 30.5f}, {20, 14}, 5.3f, {200, 255, 90, 100}},
                      QuadCase{"part_of_the_picture", {40.5f, 30.5f}, {20, 14}, 0.8f, {255, 255, 255, 255},
                               {0.2f, 0.1f}, {0.7f, 0.8f}},
                      QuadCase{"mirrored_coordinates", {40.5f, 30.5f}, {20, 14}, 0.3f, {255, 255, 255, 255},
                               {1, 0}, {0, 1}},
                      QuadCase{"quarter_turn", {40.5f, 30.5f}, {20, 14}, 1.5707964f, {255, 255, 255, 255}},
                      QuadCase{"off_the_edges", {90.5f, 4.5f}, {30, 25}, 0.6f, {255, 255, 255, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MemoryFrame, TexturedTrianglesAtRandomBlendAsTheRendererBlends) {
  engine::Random random(9);
  for (int i = 0; i < 300; ++i) {
    Background();
    SDL_Vertex v[3];
    Vec2 at[3], uv[3];
    const SDL_Color tint{static_cast<Uint8>(random.Range(0, 256)), static_cast<Uint8>(random.Range(0, 256)),
                         static_cast<Uint8>(random.Range(0, 256)), static_cast<Uint8>(i % 2 ? 255 : random.Range(0, 256))};
    for (int k = 0; k < 3; ++k) {
      // Corners may fall 10 or so pixels outside the 96 by 80 frame, so clipping is compared too.
      at[k] = {random.Range(-10.0f, 105.0f), random.Range(-10.0f, 90.0f)};
      uv[k] = {random.Value(), random.Value()};
      v[k] = {{at[k].x, at[k].y}, tint, {uv[k].x, uv[k].y}};
    }
    SDL_RenderGeometry(renderer_, texture_, v, 3, nullptr, 0);
    engine::BlendTexturedTriangle(Pixels(), uv, Mine(), at, Rgba8{tint.r, tint.g, tint.b, tint.a});
    // Stops at the first mismatch; the seed is fixed, so the reported number finds the same
    // triangle again.
    ASSERT_EQ(Differences(), "") << "triangle " << i;
  }
}

// Plain-colour rows blend as the renderer blends a plain triangle, at every alpha.
TEST_F(MemoryFrame, SpansBlendAsTheRendererBlendsAPlainTriangle) {
  // Steps of 3 include both ends, 0 and 255, and the colour changes along with alpha.
  for (int alpha = 0; alpha < 256; alpha += 3) {
    Background();
    const SDL_Color c{static_cast<Uint8>(alpha * 7 % 256), 200, static_cast<Uint8>(255 - alpha), static_cast<Uint8>(alpha)};
    const Vec2 at[3] = {{-5.5f, 3.5f}, {120.5f, 20.5f}, {30.5f, 75.5f}};
    SDL_Vertex v[3];
    for (int k = 0; k < 3; ++k) v[k] = {{at[k].x, at[k].y}, c, {0, 0}};
    SDL_RenderGeometry(renderer_, nullptr, v, 3, nullptr, 0);
    std::vector<PixelSpan> spans;
    // The corners at x -5.5 and 120.5 lie outside the frame; the spans have to be cut to its width
    // before they are blended.
    engine::AppendTriangleSpans(at[0], at[1], at[2], kWidth, kHeight, spans);
    engine::BlendSpans(spans, Mine(), Rgba8{c.r, c.g, c.b, c.a});
    ASSERT_EQ(Differences(), "") << "alpha " << alpha;
  }
}

}  // namespace

namespace {

// Corners a sprite of absurd size or a transform gone wrong can hand over: nothing overflows,
// nothing outside the frame is touched, and a triangle the fast path cannot take draws nothing.
TEST_F(MemoryFrame, AbsurdCornersNeitherOverflowNorDraw) {
  const float inf = INFINITY, nan = NAN;
  // The first two are finite but far out of range, and the huge one would even cover the frame;
  // all four must be refused whole rather than clipped.
  const struct {
    const char* name;
    Vec2 at[3];
  } cases[] = {
      {"huge", {{-1e9f, -1e9f}, {1e9f, -1e9f}, {0, 1e9f}}},
      {"beyond any fixed point", {{-1e30f, 0}, {1e30f, 1}, {0, 1e30f}}},
      {"infinite corner", {{0, 0}, {inf, 10}, {10, 40}}},
      {"not a number", {{0, 0}, {nan, 10}, {10, 40}}},
  };
  const Vec2 uv[3] = {{0, 0}, {1, 0}, {0.5f, 1}};
  for (const auto& c : cases) {
    Background();
    // Background() filled mine_, so any write that changes a pixel shows against this copy.
    const std::vector<Uint32> before = mine_;
    engine::BlendTexturedTriangle(Pixels(), uv, Mine(), c.at, Rgba8{255, 255, 255, 255});
    EXPECT_EQ(mine_, before) << c.name;
    std::vector<PixelSpan> spans;
    engine::AppendTriangleSpans(c.at[0], c.at[1], c.at[2], kWidth, kHeight, spans);
    EXPECT_TRUE(spans.empty()) << c.name;
  }
}

}  // namespace
