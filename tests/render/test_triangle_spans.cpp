// Rows filled for plain-colour triangles must cover exactly the pixels SDL's software rasteriser
// covers, or shapes drawn the fast way would gain or lose pixels along their edges.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/render/triangle_spans.h"
#include "render_fixture.h"

namespace {

using engine::PixelSpan;
using engine::Vec2;
using render_test::PrintTo;

// Small enough to compare every pixel, and the clip size handed to AppendTriangleSpans; the mask
// index is y * kWidth + x.
constexpr int kWidth = 48, kHeight = 40;

// One white-on-black surface: what a triangle covers, as a mask of rows from the top.
class Coverage {
 public:
  // The software renderer draws straight into the surface's memory, which is where Mask reads the
  // result.
  Coverage() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
  }
  ~Coverage() {
    // The renderer goes first because it still refers to the surface.
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  // The reference result, drawn by SDL itself. Like Spans it clears first, so one Coverage can
  // serve any number of triangles.
  std::vector<bool> Rasteriser(const Vec2 (&p)[3]) {
    Clear();
    SDL_Vertex v[3];
    for (int i = 0; i < 3; ++i) v[i] = {{p[i].x, p[i].y}, {255, 255, 255, 255}, {0, 0}};
    SDL_RenderGeometry(renderer_, nullptr, v, 3, nullptr, 0);
    return Mask();
  }
  std::vector<bool> Spans(const Vec2 (&p)[3]) {
    Clear();
    std::vector<PixelSpan> spans;
    engine::AppendTriangleSpans(p[0], p[1], p[2], kWidth, kHeight, spans);
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
    for (const PixelSpan& s : spans) {
      // Checked here because SDL would silently clip a span that sticks out and ignore an empty
      // one, so the mask would look right all the same.
      EXPECT_TRUE(s.width > 0 && s.x >= 0 && s.x + s.width <= kWidth && s.y >= 0 && s.y < kHeight)
          << "span outside the clip: " << s.x << "," << s.y << " +" << s.width;
      SDL_Rect r{s.x, s.y, s.width, 1};
      SDL_RenderFillRect(renderer_, &r);
    }
    return Mask();
  }

 private:
  void Clear() {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  // The top byte of each pixel is unused in this format and is masked off. Pitch is in bytes,
  // hence the division by 4 to index 32-bit pixels.
  std::vector<bool> Mask() const {
    std::vector<bool> m;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        m.push_back((static_cast<const Uint32*>(surface_->pixels)[y * surface_->pitch / 4 + x] & 0xffffff) != 0);
    return m;
  }
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

// An empty result means equal masks. Index 100 is reported as (4,2), since 100 = 2 * 48 + 4;
// "missing" is a pixel that SDL covers and the spans do not.
std::string Differences(const std::vector<bool>& want, const std::vector<bool>& got) {
  std::string out;
  for (size_t i = 0; i < want.size(); ++i)
    if (want[i] != got[i])
      out += " (" + std::to_string(i % kWidth) + "," + std::to_string(i / kWidth) + (want[i] ? " missing)" : " extra)");
  return out;
}

struct TriangleCase {
  const char* name;
  Vec2 p[3];
};

class TriangleSpans : public ::testing::TestWithParam<TriangleCase> {};

TEST_P(TriangleSpans, CoverWhatTheRasteriserCovers) {
  Coverage c;
  // The reference keeps p an array of three, which both Coverage methods require; a plain auto
  // would decay to a pointer.
  const auto& p = GetParam().p;
  auto want = c.Rasteriser(p);
  EXPECT_EQ(Differences(want, c.Spans(p)), "");
}

// The first two cases are one triangle with two corners swapped, so the winding must not matter.
// The collinear and outside cases have no special expectation: whatever SDL covers is the answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriangleSpans,
    ::testing::Values(
        TriangleCase{"clockwise", {{4.5f, 3.5f}, {30.5f, 8.5f}, {12.5f, 30.5f}}},
        TriangleCase{"anticlockwise", {{4.5f, 3.5f}, {12.5f, 30.5f}, {30.5f, 8.5f}}},
        // Corners on whole pixels put pixel centres exactly on the edges: the top-left rule decides.
        TriangleCase{"flat_top_on_pixel_edges", {{2, 2}, {20, 2}, {11, 20}}},
        TriangleCase{"flat_bottom_on_pixel_edges", {{11, 2}, {20, 20}, {2, 20}}},
        TriangleCase{"right_angle_on_pixel_edges", {{5, 5}, {25, 5}, {5, 25}}},
        TriangleCase{"sub_pixel_corners_truncate", {{3.9f, 3.1f}, {17.99f, 4.5f}, {9.5f, 15.999f}}},
        TriangleCase{"long_thin_sliver", {{1.5f, 1.5f}, {46.5f, 38.5f}, {2.5f, 1.5f}}},
        TriangleCase{"narrower_than_a_pixel", {{10.2f, 2}, {10.9f, 30}, {10.5f, 15}}},
        TriangleCase{"no_area", {{2, 2}, {10, 10}, {20, 20}}},
        TriangleCase{"clipped_by_every_side", {{-30.5f, 20.5f}, {24.5f, -25.5f}, {80.5f, 70.5f}}},
        TriangleCase{"negative_corners_truncate_towards_zero", {{-0.7f, -0.7f}, {12.3f, -0.2f}, {-0.4f, 11.8f}}},
        TriangleCase{"wholly_outside", {{-20, -20}, {-5, -20}, {-12, -2}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(TriangleSpansAtRandom, CoverWhatTheRasteriserCovers) {
  Coverage c;
  // The fixed seed gives the same triangles on each run, so the index in a failure message can be
  // found again.
  engine::Random random(11);
  for (int i = 0; i < 400; ++i) {
    Vec2 p[3];
    for (Vec2& q : p) {
      // Corners reach 8 px past each side of the surface, so clipping is exercised too.
      q = {random.Range(-8.0f, 56.0f), random.Range(-8.0f, 48.0f)};
      // Every third triangle is snapped, for example (12.7, 5.2) to (12.5, 5), to get the exact
      // ties on edges that random fractions hardly ever produce.
      if (i % 3 == 0) q = {std::floor(q.x) + 0.5f, std::floor(q.y)};  // half-pixel corners, as drawn
    }
    auto want = c.Rasteriser(p);
    ASSERT_EQ(Differences(want, c.Spans(p)), "")
        << "triangle " << i << ": (" << p[0].x << "," << p[0].y << ") (" << p[1].x << "," << p[1].y << ") ("
        << p[2].x << "," << p[2].y << ")";
  }
}

struct JoinCase {
  const char* name;
  std::vector<PixelSpan> in, out;
};

class SpanJoining : public ::testing::TestWithParam<JoinCase> {};

TEST_P(SpanJoining, JoinsOnlySpansThatTouch) {
  // JoinSpans works in place and the parameter is const, so it gets a copy.
  std::vector<PixelSpan> spans = GetParam().in;
  engine::SpanScratch scratch;
  engine::JoinSpans(spans, scratch);
  EXPECT_EQ(spans, GetParam().out);
}

// Spans read x, row, width. {0, 5, 3} ends where {3, 5, 4} begins, so they become {0, 5, 7}. The
// result is sorted by row and then x, whatever the input order. Overlapping spans stay separate,
// as merging them would change the number of pixels held.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpanJoining,
    ::testing::Values(JoinCase{"touching", {{0, 5, 3}, {3, 5, 4}}, {{0, 5, 7}}},
                      JoinCase{"out_of_order", {{10, 2, 2}, {3, 1, 2}, {0, 1, 3}, {8, 2, 2}}, {{0, 1, 5}, {8, 2, 4}}},
                      JoinCase{"overlapping_kept_apart", {{0, 4, 5}, {3, 4, 5}}, {{0, 4, 5}, {3, 4, 5}}},
                      JoinCase{"gap_kept", {{0, 4, 2}, {3, 4, 2}}, {{0, 4, 2}, {3, 4, 2}}},
                      JoinCase{"rows_apart", {{2, 3, 2}, {0, 1, 2}}, {{0, 1, 2}, {2, 3, 2}}}),
    [](const auto& test) { return std::string(test.param.name); });

// A fan over a convex outline, as circles and rounded panels are built: once joined, one span
// a row, holding every pixel once.
TEST(SpanJoiningAFan, LeavesOneSpanARowWithEveryPixel) {
  // With these radii the outline spans about 7.2..41.8 by 5.9..35.1, inside the surface, so no
  // clipping affects the count.
  const Vec2 centre{24.5f, 20.5f};
  std::vector<PixelSpan> spans;
  constexpr int kSides = 24;
  for (int i = 0; i < kSides; ++i) {
    auto at = [&](int k) {
      const float a = 2 * 3.14159265f * static_cast<float>(k) / kSides;
      return Vec2{centre.x + 17.3f * std::cos(a), centre.y + 14.6f * std::sin(a)};
    };
    // Spans pile up in one vector across all the triangles. The last one ends at at(24), which is
    // the first corner again but for float rounding, so the outline closes.
    engine::AppendTriangleSpans(centre, at(i), at(i + 1), kWidth, kHeight, spans);
  }
  int pixels = 0;
  for (const PixelSpan& s : spans) pixels += s.width;
  engine::SpanScratch scratch;
  engine::JoinSpans(spans, scratch);
  int joined = 0;
  for (size_t i = 0; i < spans.size(); ++i) {
    joined += spans[i].width;
    if (i > 0) {
      // Strictly rising rows mean that no row holds two spans. Overlaps between neighbouring
      // triangles would fail here, because JoinSpans keeps overlapping spans apart.
      EXPECT_LT(spans[i - 1].y, spans[i].y) << "two spans in row " << spans[i].y;
    }
  }
  // Joining may merge spans but not gain or lose pixels, so the widths add up to the total taken
  // before.
  EXPECT_EQ(joined, pixels);
}

}  // namespace
