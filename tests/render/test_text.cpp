/*
 * Checks text at two levels: the font library's glyphs and measurements on their own, then text
 * objects drawn in a scene. The font tests compare MeasureText with the surfaces that Render
 * returns, which the tests free themselves. The scene tests set up a camera with Screen, draw with
 * Frame and reduce the image to the box around its inked pixels, which is compared with the
 * measured block or with a second frame.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/render/font_library.h"
#include "engine/render/text_renderer.h"
#include "render_fixture.h"

namespace render_test {
namespace {

using render_test::PrintTo;

using engine::FontLibrary;
using engine::TextRenderer;

// Which pixels of a rendered string carry ink.
std::vector<bool> Ink(SDL_Surface* s, int* inked = nullptr) {
  // In RGBA32 the bytes lie in the order R, G, B, A on any machine, so px[3] below is the alpha.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  std::vector<bool> mask(static_cast<size_t>(rgba->w) * rgba->h);
  int n = 0;
  for (int y = 0; y < rgba->h; ++y)
    for (int x = 0; x < rgba->w; ++x) {
      // Rows are stepped by pitch, since they may be padded beyond w * 4 bytes.
      auto* px = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
      mask[static_cast<size_t>(y) * rgba->w + x] = px[3] > 128;
      n += px[3] > 128;
    }
  SDL_FreeSurface(rgba);
  if (inked) *inked = n;
  return mask;
}

// One library serves all the tests of a suite. FontMeasure inherits the pair of functions, so it
// gets its own library, made after the previous suite has deleted its one.
class Fonts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { fonts_ = new FontLibrary(); }
  static void TearDownTestSuite() {
    delete fonts_;
    fonts_ = nullptr;
  }
  static FontLibrary* fonts_;
};
FontLibrary* Fonts::fonts_ = nullptr;

TEST_F(Fonts, ChineseHudTextIsSetInAFontWithItsGlyphs) {
  ASSERT_TRUE(fonts_->ok());
  EXPECT_TRUE(fonts_->HasAllGlyphs("关卡 7"));
  EXPECT_TRUE(fonts_->HasAllGlyphs("Level 7"));
  EXPECT_FALSE(fonts_->FontFileFor("关卡 7").empty());

  // Real glyphs differ from one another and from the box drawn for a character no font has.
  int guanInk = 0, kaInk = 0;
  SDL_Surface* guan = fonts_->Render("关", 32);
  SDL_Surface* ka = fonts_->Render("卡", 32);
  SDL_Surface* missing = fonts_->Render("\xEF\xBF\xBF", 32);  // U+FFFF, a non-character
  ASSERT_TRUE(guan && ka && missing);
  auto g = Ink(guan, &guanInk), k = Ink(ka, &kaInk), m = Ink(missing);
  EXPECT_GT(guanInk, 40);
  EXPECT_GT(kaInk, 40);
  EXPECT_NE(g, k);
  if (g.size() == m.size()) {
    EXPECT_NE(g, m);
  }
  SDL_FreeSurface(guan);
  SDL_FreeSurface(ka);
  SDL_FreeSurface(missing);
}

struct MeasureCase {
  const char* text;
  int pixelSize;
  float maxWidth;
};

class FontMeasure : public Fonts, public ::testing::WithParamInterface<MeasureCase> {};

// Measured and rendered sizes must agree to the pixel, with and without wrapping, so layout can
// rely on the measurement alone.
TEST_P(FontMeasure, MatchesWhatRenderingMakes) {
  const MeasureCase& c = GetParam();
  engine::Vec2 size = fonts_->MeasureText(c.text, c.pixelSize, c.maxWidth);
  SDL_Surface* s = fonts_->Render(c.text, c.pixelSize, c.maxWidth);
  ASSERT_TRUE(s);
  EXPECT_EQ(static_cast<int>(size.x), s->w);
  EXPECT_EQ(static_cast<int>(size.y), s->h);
  EXPECT_GE(size.y, static_cast<float>(c.pixelSize));
  // A maxWidth of 0 means no limit, so there is nothing to compare the width with.
  if (c.maxWidth > 0) {
    EXPECT_LE(size.x, c.maxWidth);
  }
  SDL_FreeSurface(s);
}

INSTANTIATE_TEST_SUITE_P(Cases, FontMeasure,
                         ::testing::Values(MeasureCase{"关卡 7", 24, 0}, MeasureCase{"Coin 1250", 40, 0},
                                           MeasureCase{"two\nlines", 20, 0},
                                           MeasureCase{"words that wrap onto more lines", 20, 120}));

TEST_F(Fonts, MeasuresScaleWithSizeLengthAndLines) {
  engine::Vec2 small = fonts_->MeasureText("关卡 7", 16), big = fonts_->MeasureText("关卡 7", 32);
  // Doubling the pixel size need not double the width exactly, because glyph sizes are rounded at
  // each size; hence the 3 px of slack.
  EXPECT_NEAR(big.x, 2 * small.x, 3);
  EXPECT_NEAR(big.y, 2 * small.y, 3);
  EXPECT_GT(fonts_->MeasureText("关卡 17", 16).x, small.x);
  engine::Vec2 one = fonts_->MeasureText("ab", 20), two = fonts_->MeasureText("ab\nab", 20);
  // A block is as wide as its widest line, so repeating the same line adds height only.
  EXPECT_EQ(two.x, one.x);
  EXPECT_NEAR(two.y, 2 * one.y, 2);
  engine::Vec2 wrapped = fonts_->MeasureText("words that wrap onto more lines", 20, 120);
  // More than one and a half line heights can only mean that the text broke into at least two
  // lines.
  EXPECT_GT(wrapped.y, 1.5f * one.y);
  EXPECT_EQ(fonts_->MeasureText("", 20), engine::Vec2{});
}

// The box around every pixel that is not background.
struct InkBox {
  // The limits start inverted so that the first inked pixel sets all four. With no ink they stay
  // that way and the box has no meaning, so check count first.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
  bool redOnly = true;
};
InkBox FindInk(const Image& img) {
  InkBox b;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      Rgba8 p = img.At(x, y);
      // Ink is judged by red alone, so this suits red text on black; faint edge pixels below 100
      // are left out of the box.
      if (p.r < 100) continue;
      b.left = std::min(b.left, x), b.right = std::max(b.right, x);
      b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
      ++b.count;
      if (p.g > 10 || p.b > 10) b.redOnly = false;
    }
  return b;
}

struct PivotCase {
  const char* name;
  Vec2 pivot;
  // Equals 0.5 minus the pivot on each axis: a pivot of (0, 0) puts the anchor at the bottom-left,
  // so the centre lies half a block right and up.
  Vec2 inkCentreFromAnchor;  // in units of the text block's width and height
};

class WorldText : public RenderScene, public ::testing::WithParamInterface<PivotCase> {};

TEST_P(WorldText, SitsAroundItsPositionByItsPivot) {
  auto& render = Screen(240, 120, 3);  // 20 px per unit
  auto* t = Object("Label", {0.5f, -0.5f})->AddComponent<TextRenderer>();
  t->text = "关卡 7";
  t->fontSize = 1;  // 20 px
  t->color = Color(1, 0, 0, 1);
  t->pivot = GetParam().pivot;
  Image img = Frame();
  InkBox ink = FindInk(img);
  ASSERT_GT(ink.count, 50);
  EXPECT_TRUE(ink.redOnly);
  Vec2 block = render.fonts().MeasureText("关卡 7", 20);
  auto anchor = camera_->WorldToScreenPoint({0.5f, -0.5f, 0});
  // The + 1 turns pixel indices into edges: columns 10 to 19 span 10..20, with the middle at 15.
  float cx = (static_cast<float>(ink.left + ink.right) + 1) * 0.5f;
  // Rows count from the top and the anchor from the bottom, so the centre is flipped: rows 50 to
  // 59 of 120 give 120 - 55 = 65.
  float cy = static_cast<float>(img.height) - (static_cast<float>(ink.top + ink.bottom) + 1) * 0.5f;
  EXPECT_NEAR(cx - anchor.x, GetParam().inkCentreFromAnchor.x * block.x, 4);
  EXPECT_NEAR(cy - anchor.y, GetParam().inkCentreFromAnchor.y * block.y, 5);
  EXPECT_NEAR(static_cast<float>(ink.right - ink.left + 1), block.x, 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, WorldText,
                         ::testing::Values(PivotCase{"centre", {0.5f, 0.5f}, {0, 0}},
                                           PivotCase{"bottom_left", {0, 0}, {0.5f, 0.5f}},
                                           PivotCase{"top_right", {1, 1}, {-0.5f, -0.5f}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(RenderScene, WorldTextIsRasterisedAtItsZoomedSize) {
  Screen(240, 120, 3);
  auto* t = Object("Label")->AddComponent<TextRenderer>();
  t->text = "7";
  t->fontSize = 1;
  t->color = Color(1, 0, 0, 1);
  InkBox normal = FindInk(Frame());
  // Halving the size raises the scale from 20 to 40 px per unit, so the digit should be twice as
  // tall with about four times the ink. The wide tolerance on the count allows for edge pixels and
  // stroke rounding.
  camera_->orthographicSize = 1.5f;  // twice as close
  InkBox zoomed = FindInk(Frame());
  EXPECT_NEAR(zoomed.bottom - zoomed.top, 2 * (normal.bottom - normal.top), 3);
  EXPECT_NEAR(zoomed.count, 4 * normal.count, normal.count);
}

}  // namespace
}  // namespace render_test
