/*
 * Draws sprites from small pictures written at run time and checks the pixels, sizes, log lines or
 * raster counts that come out. The usual path is Screen to fix the image size and camera,
 * WriteFile for the picture, AddSprite to place it, then Frame to get the image that the checks
 * read. Sprites name a picture without its file extension, while the file written has one. Image
 * rows count down from the top but world and screen y go up, so checks convert between the two,
 * either through PixelCentre and AtWorld or by hand. Parameterised suites run one body over a
 * table of cases.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/picture_library.h"
#include "engine/render/sprite_renderer.h"
#include "render_fixture.h"

namespace render_test {
namespace {

using render_test::PrintTo;

using engine::SpriteRenderer;

class Sprites : public RenderScene {
 protected:
  // Leaving out size passes zero, which draws the picture at its natural size. The sprite comes
  // back so that a test can still change its tint, flips, size or transform before the next Frame.
  SpriteRenderer* AddSprite(const std::string& picture, Vec2 pos, Vec2 size = {}, int order = 0) {
    auto* s = Object("Sprite", pos)->AddComponent<SpriteRenderer>();
    s->picture = picture;
    s->size = size;
    s->sortingOrder = order;
    return s;
  }
  // Four quarters: red top-left, green top-right, blue bottom-left, yellow bottom-right.
  void WriteQuarters(const std::string& name) {
    // SVG y grows downwards, so the two rectangles at y 0 are the top half of the picture.
    WriteFile(name + ".svg", Svg(100, 100,
                                 Rect(0, 0, 50, 50, "#ff0000") + Rect(50, 0, 50, 50, "#00ff00") +
                                     Rect(0, 50, 50, 50, "#0000ff") + Rect(50, 50, 50, 50, "#ffff00")));
  }
};

struct PlacementCase {
  const char* name;
  Vec2 eye;
  Vec2 pos;
  Vec2 size;  // zero: natural size of the 100 px picture, one unit
  // x and y are the lower-left corner, so a one-unit sprite centred on (2, 1) is expected at (1.5,
  // 0.5).
  engine::Rect expected;  // world rectangle the picture must cover
};

class SpritePlacement : public Sprites, public ::testing::WithParamInterface<PlacementCase> {};

// Scans the whole image and turns each pixel centre back into world coordinates. Pixels within the
// margin of an edge are neither in nor out and go unchecked, so rounding or smoothing along the
// border cannot fail the test.
TEST_P(SpritePlacement, CoversItsWorldRectangleAndNothingElse) {
  const PlacementCase& c = GetParam();
  Screen(100, 80, 4, c.eye);  // 10 px per unit, a wide-ish view
  WriteFile("Art/Red.svg", Svg(100, 100, Rect(0, 0, 100, 100, "#ff0000")));
  AddSprite("Art/Red", c.pos, c.size);
  Image img = Frame();
  const float margin = 0.15f;  // a pixel and a half at 10 px per unit
  int inside = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      Vec2 w = PixelCentre(img, x, y);
      const auto& r = c.expected;
      // For the rectangle from 1.5 to 2.5 in x, this accepts centres between 1.65 and 2.35.
      bool deepIn = w.x > r.x + margin && w.x < r.x + r.width - margin && w.y > r.y + margin &&
                    w.y < r.y + r.height - margin;
      // Being beyond one side is enough here, whereas deepIn needs all four sides to hold.
      bool farOut = w.x < r.x - margin || w.x > r.x + r.width + margin || w.y < r.y - margin ||
                    w.y > r.y + r.height + margin;
      if (deepIn) {
        ++inside;
        ASSERT_TRUE(Near(img.At(x, y), kRed)) << "pixel " << x << "," << y << " " << Str(img.At(x, y));
      }
      if (farOut) {
        ASSERT_TRUE(Near(img.At(x, y), kBlack)) << "pixel " << x << "," << y << " " << Str(img.At(x, y));
      }
    }
  // Without this, a rectangle outside the view would pass with no red pixel ever looked at.
  EXPECT_GT(inside, 0);
}

// Expected corners are the position less half the size: (-3, -2) with size 2 by 1 starts at (-4,
// -2.5). In the last case the height of 0 is filled in from the square picture's aspect, giving 2
// by 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpritePlacement,
    ::testing::Values(PlacementCase{"natural_size_off_centre", {0, 0}, {2, 1}, {}, {1.5f, 0.5f, 1, 1}},
                      PlacementCase{"given_size", {0, 0}, {-3, -2}, {2, 1}, {-4, -2.5f, 2, 1}},
                      PlacementCase{"camera_moved", {1, 1}, {1, 1}, {3, 2}, {-0.5f, 0, 3, 2}},
                      PlacementCase{"width_only_keeps_aspect", {0, 0}, {0, 0}, {2, 0}, {-1, -1, 2, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses raw pixel indices instead of PixelCentre, so a mistake shared by that helper and the camera
// cannot cancel out here.
TEST_F(Sprites, LandsOnTheHandComputedPixels) {
  Screen(100, 100, 5);  // world (0, 0) at pixel (50, 50) from the bottom-left; 10 px per unit
  WriteFile("Red.svg", Svg(100, 100, Rect(0, 0, 100, 100, "#ff0000")));
  AddSprite("Red", {2, 1});  // covers x 65..75, y 55..65 from the bottom: rows 35..45 from the top
  Image img = Frame();
  EXPECT_TRUE(Near(img.At(66, 36), kRed));
  EXPECT_TRUE(Near(img.At(74, 44), kRed));
  // The outside probes sit about two pixels clear of the edges: columns 63 and 77 around 65..75,
  // rows 33 and 47 around 35..45.
  EXPECT_TRUE(Near(img.At(63, 40), kBlack));
  EXPECT_TRUE(Near(img.At(77, 40), kBlack));
  EXPECT_TRUE(Near(img.At(70, 33), kBlack));
  EXPECT_TRUE(Near(img.At(70, 47), kBlack));
}

// Two opposite corners are enough to tell the cases apart: a mirror in x shows green and blue
// there, a mirror in y blue and green, and a half turn yellow and red.
struct MirrorCase {
  const char* name;
  engine::Vec3 scale;
  float rotation;
  bool flipX, flipY;
  Rgba8 topLeft, bottomRight;
};

class SpriteMirroring : public Sprites, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(SpriteMirroring, QuartersEndUpWhereTheTransformPutsThem) {
  const MirrorCase& c = GetParam();
  Screen(80, 80, 2);  // 20 px per unit
  WriteQuarters("Quarters");
  // At 2 by 2 units around the origin each quarter is one unit wide, so the probes at 0.5 from
  // both axes hit the middle of a quarter, far from any colour border.
  auto* s = AddSprite("Quarters", {0, 0}, {2, 2});
  s->transform().SetLocalScale(c.scale);
  s->transform().SetLocalRotation(c.rotation);
  s->flipX = c.flipX;
  s->flipY = c.flipY;
  Image img = Frame();
  EXPECT_TRUE(Near(AtWorld(img, {-0.5f, 0.5f}), c.topLeft)) << Str(AtWorld(img, {-0.5f, 0.5f}));
  EXPECT_TRUE(Near(AtWorld(img, {0.5f, -0.5f}), c.bottomRight)) << Str(AtWorld(img, {0.5f, -0.5f}));
}

// Positive rotation is anticlockwise: a quarter turn brings the green top-right to the top-left.
// The mirrored quarter turn fixes the order, scale first and then rotation: mirroring puts red
// top-right and the turn carries it to top-left. Turning first would leave yellow there.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteMirroring,
    ::testing::Values(MirrorCase{"plain", {1, 1, 1}, 0, false, false, kRed, kYellow},
                      MirrorCase{"negative_x_scale", {-1, 1, 1}, 0, false, false, kGreen, kBlue},
                      MirrorCase{"negative_y_scale", {1, -1, 1}, 0, false, false, kBlue, kGreen},
                      MirrorCase{"flip_x", {1, 1, 1}, 0, true, false, kGreen, kBlue},
                      MirrorCase{"flip_y", {1, 1, 1}, 0, false, true, kBlue, kGreen},
                      MirrorCase{"flip_undoes_negative_scale", {-1, 1, 1}, 0, true, false, kRed, kYellow},
                      MirrorCase{"half_turn", {1, 1, 1}, 180, false, false, kYellow, kRed},
                      MirrorCase{"quarter_turn", {1, 1, 1}, 90, false, false, kGreen, kBlue},
                      MirrorCase{"quarter_turn_mirrored", {-1, 1, 1}, 90, false, false, kRed, kYellow}),
    [](const auto& info) { return std::string(info.param.name); });

struct OrderCase {
  int redOrder, blueOrder;
  bool redFirst;  // created first
  Rgba8 onTop;
};

class SpriteSorting : public Sprites, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SpriteSorting, SortingOrderDecidesOverlapThenCreationOrder) {
  const OrderCase& c = GetParam();
  Screen(60, 60, 3);
  WriteFile("Red.svg", Svg(10, 10, Rect(0, 0, 10, 10, "#ff0000")));
  WriteFile("Blue.svg", Svg(10, 10, Rect(0, 0, 10, 10, "#0000ff")));
  auto add = [&](bool red) {
    if (red) AddSprite("Red", {-0.5f, 0}, {2, 2}, c.redOrder);
    else AddSprite("Blue", {0.5f, 0}, {2, 2}, c.blueOrder);
  };
  // The second call passes the opposite flag, so both sprites are always added and only their
  // creation order varies.
  add(c.redFirst);
  add(!c.redFirst);
  Image img = Frame();
  EXPECT_TRUE(Near(AtWorld(img, {0, 0}), c.onTop)) << Str(AtWorld(img, {0, 0}));
  EXPECT_TRUE(Near(AtWorld(img, {-1.2f, 0}), kRed));
  EXPECT_TRUE(Near(AtWorld(img, {1.2f, 0}), kBlue));
}

// With orders 1 and 0 red wins although blue was created later, so the order beats creation. The
// two cases with equal orders differ only in creation, and the later sprite is on top.
INSTANTIATE_TEST_SUITE_P(Cases, SpriteSorting,
                         ::testing::Values(OrderCase{0, 1, true, kBlue}, OrderCase{1, 0, true, kRed},
                                           OrderCase{5, -5, false, kRed}, OrderCase{0, 0, true, kBlue},
                                           OrderCase{0, 0, false, kRed}));

// The sprite has order 1000 and the overlay -1000, so the overlay can only win if the layer is
// compared before the order.
TEST_F(Sprites, ScreenLayerDrawsOverTheWorldWhateverTheOrder) {
  auto& render = Screen(40, 40, 2);
  WriteFile("Red.svg", Svg(10, 10, Rect(0, 0, 10, 10, "#ff0000")));
  // Four units at 10 px per unit fill the whole 40 px view.
  AddSprite("Red", {0, 0}, {4, 4}, 1000);
  render.AddOverlay([](engine::DrawList& out) {
    engine::Quad q;
    q.transform = engine::Affine2::TRS({10, 10}, 0, {1, 1});  // pixels from the bottom-left
    q.size = {8, 8};
    q.color = Color(0, 1, 0, 1);
    out.FillQuad(engine::DrawList::kScreenLayer, -1000, q);
  });
  Image img = Frame();
  // The quad covers 6..14 px from the left and from the bottom. Image rows count from the top, so
  // 10 px up is row 29; row 10 in the next check is well above the quad.
  EXPECT_TRUE(Near(img.At(10, 40 - 1 - 10), kGreen));  // overlay, at 10 px up from the bottom
  EXPECT_TRUE(Near(img.At(10, 10), kRed));             // world sprite elsewhere
}

// The picture is white, so the colour seen is the tint itself. Three sprites share the one file,
// which would show a tint leaking from one to another.
TEST_F(Sprites, EachSpriteKeepsItsOwnTintOfASharedPicture) {
  Screen(40, 40, 2, {}, Color(0, 0, 1, 1));
  WriteFile("White.svg", Svg(10, 10, Rect(0, 0, 10, 10, "#ffffff")));
  AddSprite("White", {-1, 0}, {1.5f, 1.5f})->color = Color(1, 0, 0, 0.5f);
  AddSprite("White", {1, 0}, {1.5f, 1.5f})->color = Color(0, 1, 0, 1);
  auto* turned = AddSprite("White", {0, 1.2f}, {1, 1});  // rotated: drawn as triangles
  turned->color = Color(1, 1, 0, 1);
  turned->transform().SetLocalRotation(30);
  Image img = Frame();
  // Half-transparent red over the blue background gives about 255 * 0.5 in both channels; the
  // tolerance of 4 leaves room for rounding in the blend.
  EXPECT_TRUE(Near(AtWorld(img, {-1, 0}), Rgba8{128, 0, 127, 255}, 4)) << Str(AtWorld(img, {-1, 0}));
  EXPECT_TRUE(Near(AtWorld(img, {1, 0}), kGreen)) << Str(AtWorld(img, {1, 0}));
  EXPECT_TRUE(Near(AtWorld(img, {0, 1.2f}), kYellow)) << Str(AtWorld(img, {0, 1.2f}));
}

struct NaturalCase {
  const char* name;
  std::string svgTag;
  Vec2 expected;  // world units at 100 px per unit
};

class SpriteNaturalSize : public Sprites, public ::testing::WithParamInterface<NaturalCase> {};

// Asks for the size without drawing a frame, and with no size set on the sprite, so the answer has
// to come from what the file declares.
TEST_P(SpriteNaturalSize, FollowsTheDeclaredSize) {
  Screen(20, 20);
  // The case supplies only the opening tag, so the content and the closing tag are added here.
  WriteFile("P.svg", GetParam().svgTag + Rect(0, 0, 10, 10, "#ff0000") + "</svg>");
  auto* s = AddSprite("P", {0, 0});
  auto size = s->DrawnSize();
  ASSERT_TRUE(size);
  EXPECT_NEAR(size->x, GetParam().expected.x, 1e-3);
  EXPECT_NEAR(size->y, GetParam().expected.y, 1e-3);
}

// Sizes are pixels divided by 100, with an inch counting as 96 px: 0.5in is 48 px, or 0.48 units.
// Other cases swap the attribute order and the quote style, or put stroke-width first, where a
// plain search for "width" would find 7 instead of 40.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteNaturalSize,
    ::testing::Values(
        NaturalCase{"pixels", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"50\">", {2, 0.5f}},
        NaturalCase{"px_units", "<svg xmlns=\"http://www.w3.org/2000/svg\" height='80px' width='120px'>", {1.2f, 0.8f}},
        NaturalCase{"view_box_only", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 300 100\">", {3, 1}},
        NaturalCase{"inches", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1in\" height=\"0.5in\">", {0.96f, 0.48f}},
        NaturalCase{"stroke_width_is_not_width",
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" stroke-width=\"7\" width=\"40\" height=\"40\">", {0.4f, 0.4f}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadPictureCase {
  const char* name;
  const char* file;     // written under the asset root, or null for none
  const char* content;
};

class SpriteBadPicture : public Sprites, public ::testing::WithParamInterface<BadPictureCase> {};

// Two sprites over three frames give six chances to complain about the same picture, yet a single
// line may be logged.
TEST_P(SpriteBadPicture, DrawsNothingAndLogsOnce) {
  const BadPictureCase& c = GetParam();
  // A blue background is needed because an SVG rectangle without a fill is black and would not
  // show on black if it were drawn.
  Screen(20, 20, 1, {}, Color(0, 0, 1, 1));
  if (c.file) WriteFile(c.file, c.content);
  std::vector<std::string> lines;
  // Only lines that mention the picture are kept, so unrelated log output does not change the
  // count.
  int sink = engine::log::AddSink([&](engine::log::Level, std::string_view t) {
    if (t.find("Art/Hand") != std::string_view::npos) lines.emplace_back(t);
  });
  AddSprite("Art/Hand", {0, 0}, {2, 2});
  AddSprite("Art/Hand", {0.5f, 0}, {2, 2});
  Image img;
  for (int i = 0; i < 3; ++i) img = Frame();
  // The sink holds a reference to lines, so it has to go before that vector does.
  engine::log::RemoveSink(sink);
  EXPECT_EQ(lines.size(), 1u);
  for (const Rgba8& p : img.pixels) ASSERT_TRUE(Near(p, kBlue));
}

// The last file is well-formed, but its width of 1e39 is beyond the largest float, about 3.4e38.
INSTANTIATE_TEST_SUITE_P(Cases, SpriteBadPicture,
                         ::testing::Values(BadPictureCase{"missing", nullptr, nullptr},
                                           BadPictureCase{"not_svg", "Art/Hand.svg", "this is not a picture"},
                                           BadPictureCase{"broken_png", "Art/Hand.png", "\x89PNG\r\n garbage"},
                                           BadPictureCase{"absurd_declared_size", "Art/Hand.svg",
                                                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1e39\" "
                                                          "height=\"10\"><rect width=\"10\" height=\"10\"/></svg>"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Zoomed in 20 times, a diagonal edge must stay sharp and in place: a picture rasterised once at
// its small natural size and stretched shows a blur (or steps) 20 pixels wide.
TEST_F(Sprites, SvgStaysCrispWhenZoomedIn) {
  Screen(64, 64, 0.1f);  // 320 px per unit: the one-unit sprite is 320 px wide
  WriteFile("Diagonal.svg", Svg(16, 16, "<polygon points=\"0,0 0,16 16,16\" fill=\"#ffffff\"/>"));
  AddSprite("Diagonal", {0, 0}, {1, 1});
  Image img = Frame();
  for (int y = 4; y < img.height - 4; y += 3) {
    int edge = -1, blurred = 0;
    for (int x = 0; x < img.width; ++x) {
      int v = img.At(x, y).r;
      // Counts in-between greys: a sharp edge leaves at most a few in a row, a stretched one a
      // wide ramp.
      if (v > 30 && v < 225) ++blurred;
      // The first dark pixel from the left marks the end of the white part. If there is none, edge
      // stays -1 and the check below fails, since y starts at 4.
      if (edge < 0 && v < 128) edge = x;
    }
    // The picture's diagonal runs from its top-left to its bottom-right corner, through the
    // centre of the view: at row y the white part ends near column y.
    EXPECT_NEAR(edge, y, 2) << "row " << y;
    EXPECT_LE(blurred, 3) << "row " << y;
  }
}

// At 16 px per unit the dot is first 16 px wide, then about 16.3, then 48. Counts are compared
// with the one after the first frame, so the test does not depend on how many rasters that frame
// needed.
TEST_F(Sprites, RasterisesAgainOnlyWhenTheDrawnSizeChangesBucket) {
  auto& render = Screen(64, 64, 2);
  WriteFile("Dot.svg", Svg(10, 10, "<circle cx=\"5\" cy=\"5\" r=\"5\" fill=\"#fff\"/>"));
  auto* s = AddSprite("Dot", {0, 0}, {1, 1});
  Frame();
  int first = render.pictures().rasterCount();
  s->size = {1.02f, 1.02f};  // same bucket
  Frame();
  EXPECT_EQ(render.pictures().rasterCount(), first);
  s->size = {3, 3};
  Frame();
  EXPECT_EQ(render.pictures().rasterCount(), first + 1);
}

// A size that overflowed to infinity (a huge sprite scaled again) must not send the raster size
// search into an endless loop; what is drawn of it is of no interest.
TEST_F(Sprites, AnInfiniteDrawnSizeStillEndsTheFrame) {
  // Calls the search directly before any frame uses it. A NaN result would fail too, because
  // comparing with NaN is false.
  for (float scale : {INFINITY, NAN, 1e30f})
    ASSERT_LE(engine::PictureLibrary::BucketScale(scale), engine::PictureLibrary::kMaxBucketScale) << scale;
  Screen(20, 20);
  WriteFile("Dot.svg", Svg(10, 10, "<circle cx=\"5\" cy=\"5\" r=\"5\" fill=\"#fff\"/>"));
  // 3e38 is still a finite float; multiplied by the scale of 1e19 it overflows to infinity.
  auto* s = AddSprite("Dot", {0, 0}, {3e38f, 3e38f});
  s->gameObject()->transform().SetLocalScale({1e19f, 1e19f, 1});
  Frame();
  // Both size and scale must be put back, or the sprite would stay huge and the next frame would
  // not show ordinary drawing.
  s->size = {1, 1};
  s->gameObject()->transform().SetLocalScale({1, 1, 1});
  Image img = Frame();
  EXPECT_GT(img.At(10, 10).r, 100) << "the next frame draws as before: " << Str(img.At(10, 10));
}

}  // namespace
}  // namespace render_test
