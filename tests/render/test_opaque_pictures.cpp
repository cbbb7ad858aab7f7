// Pictures that are opaque to their edges: which SVGs start with a backdrop over their whole view
// box, how the rasteriser's cut last row of such a backdrop is sealed, and that a raster with a
// single see-through pixel is never taken for opaque.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/raster_edges.h"
#include "engine/render/svg_text.h"
#include "render_fixture.h"

namespace {

using render_test::PrintTo;
using render_test::Rect;
using render_test::Svg;

// The SVG text to ask about and whether it opens with an opaque backdrop over its whole view box.
struct BackdropCase {
  const char* name;
  std::string svg;
  bool backdrop;
};

class Backdrop : public ::testing::TestWithParam<BackdropCase> {};

// Only the SVG text is given to the check, so every answer has to come from its markup, with
// nothing rasterised.
TEST_P(Backdrop, IsTheFirstThingPainted) {
  EXPECT_EQ(engine::svg::PaintsBackgroundFirst(GetParam().svg), GetParam().backdrop);
}

// Painted after a full rect it leaves the answer true; painted before one, as in a_shape_first, it
// makes it false.
const std::string kDot = "<circle cx='10' cy='10' r='8' fill='#e04040'/>";

INSTANTIATE_TEST_SUITE_P(
    Cases, Backdrop,
    ::testing::Values(
        BackdropCase{"full_rect_first", Svg(108, 192, Rect(0, 0, 108, 192, "#fff7eb") + kDot), true},
        BackdropCase{"after_a_comment_and_a_gradient",
                     Svg(108, 192,
                         "<!-- sky --><defs><linearGradient id='s'><stop offset='0' stop-color='#fff'/>"
                         "</linearGradient></defs><rect width='108' height='192' fill='url(#s)'/>"),
                     true},
        BackdropCase{"percent_sides", Svg(50, 50, "<rect width='100%' height='100%' fill='#123456'/>"), true},
        BackdropCase{"larger_than_the_box", Svg(50, 50, Rect(-5, -5, 60, 60, "#123456")), true},
        BackdropCase{"a_shape_first", Svg(108, 192, kDot + Rect(0, 0, 108, 192, "#fff7eb")), false},
        BackdropCase{"short_of_the_bottom", Svg(108, 192, Rect(0, 0, 108, 191, "#fff7eb")), false},
        BackdropCase{"moved_in", Svg(108, 192, Rect(1, 0, 108, 192, "#fff7eb")), false},
        BackdropCase{"see_through",
                     Svg(50, 50, "<rect width='50' height='50' fill='#123456' fill-opacity='0.5'/>"), false},
        BackdropCase{"unfilled", Svg(50, 50, Rect(0, 0, 50, 50, "none")), false},
        BackdropCase{"transformed", Svg(50, 50, "<rect width='50' height='50' transform='scale(0.5)'/>"), false},
        BackdropCase{"round_corners", Svg(50, 50, "<rect width='50' height='50' rx='4' fill='#123456'/>"), false},
        BackdropCase{"in_a_group", Svg(50, 50, "<g opacity='0.5'>" + Rect(0, 0, 50, 50, "#123456") + "</g>"), false},
        BackdropCase{"nothing_painted", Svg(50, 50, ""), false},
        BackdropCase{"no_svg_tag", "<html></html>", false}));

// A w x h raster of RGBA bytes, opaque but for a cut last row at `lastRowAlpha`.
struct Raster {
  int width, height;
  std::vector<uint8_t> bytes;
  // Every byte starts at 200, colours included, then the loop overwrites just the alpha bytes: 255
  // in each row but the last.
  Raster(int w, int h, uint8_t lastRowAlpha) : width(w), height(h), bytes(static_cast<size_t>(w * h * 4), 200) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) Alpha(x, y) = y == h - 1 ? lastRowAlpha : 255;
  }
  // Alpha is the fourth byte of a pixel. In a raster 7 wide, (6, 2) is pixel 2 * 7 + 6 = 20, so
  // byte 83.
  uint8_t& Alpha(int x, int y) { return bytes[static_cast<size_t>((y * width + x) * 4 + 3)]; }
  // Points into `bytes` instead of copying them, so sealing writes into this raster, which must
  // outlive the view. The row stride is width * 4 and alpha sits at offset 3.
  engine::RasterPixels Pixels() { return {bytes.data(), width, height, width * 4, 3}; }
};

TEST(CutEdges, ABackdropsCutRowAndColumnAreSealed) {
  Raster r(7, 5, 204);
  r.Alpha(6, 2) = 90;  // the last column may be cut too
  // Not opaque beforehand, so the true result further down is owed to the sealing.
  EXPECT_FALSE(engine::AllOpaque(r.Pixels()));
  ASSERT_TRUE(engine::SealCutEdges(r.Pixels()));
  EXPECT_TRUE(engine::AllOpaque(r.Pixels()));
  EXPECT_EQ(r.bytes[0], 200) << "colours are left as they are";
}

TEST(CutEdges, ASeeThroughPixelInsideLeavesTheRasterAsItIs) {
  // The first corner, then the innermost neighbour of the cut edges: in a 7 x 5 raster the last
  // column is 6 and the last row is 4, so (5, 3) is still inside.
  for (auto [x, y] : {std::pair{0, 0}, std::pair{5, 3}}) {
    Raster r(7, 5, 204);
    // One level short of opaque is enough to refuse.
    r.Alpha(x, y) = 254;
    const std::vector<uint8_t> before = r.bytes;
    EXPECT_FALSE(engine::SealCutEdges(r.Pixels())) << x << "," << y;
    // Compares the whole buffer, so sealing part of the edge before finding the see-through pixel
    // would fail here.
    EXPECT_EQ(r.bytes, before);
  }
}

// With no pixels there is also no see-through one, yet the answer must be false.
TEST(CutEdges, AnEmptyRasterIsNotOpaque) {
  EXPECT_FALSE(engine::SealCutEdges({}));
  EXPECT_FALSE(engine::AllOpaque({}));
}

}  // namespace
