// What canvases draw: fills, alpha, order, clipping and text, read back from a software surface.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/render/font_library.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image_fill.h"
#include "engine/ui/recycling_list.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tree.h"
#include "engine/ui/ui_tweens.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using engine::DrawItem;
using engine::Rgba8;

// The comparisons are strict, so a point exactly on a border belongs to no piece; callers pick
// points off the edges.
bool InPieces(const std::vector<Rect>& pieces, Vec2 p) {
  for (const Rect& r : pieces)
    if (p.x > r.x && p.x < r.x + r.width && p.y > r.y && p.y < r.y + r.height) return true;
  return false;
}

TEST(FillPiecesTest, BarsGrowFromTheirOrigin) {
  using ui::FillMethod;
  struct Case {
    FillMethod method;
    int origin;
    float amount;
    std::vector<Vec2> in, out;
  };
  // Points are in the unit square with y up. Origin 0 grows from the left or the bottom, 1 from
  // the right or the top: Vertical from 1 with 0.25 covers y from 0.75 to 1, so 0.9 is in and 0.6
  // is out. A full radial fill reaches the corners, and an amount that is not a number fills
  // nothing.
  const std::vector<Case> cases = {
      {FillMethod::Horizontal, 0, 0.3f, {{0.1f, 0.5f}, {0.29f, 0.9f}}, {{0.31f, 0.5f}, {0.9f, 0.1f}}},
      {FillMethod::Horizontal, 1, 0.3f, {{0.9f, 0.5f}, {0.71f, 0.1f}}, {{0.6f, 0.5f}, {0.1f, 0.5f}}},
      {FillMethod::Vertical, 0, 0.5f, {{0.5f, 0.2f}}, {{0.5f, 0.8f}}},
      {FillMethod::Vertical, 1, 0.25f, {{0.5f, 0.9f}}, {{0.5f, 0.6f}, {0.5f, 0.1f}}},
      {FillMethod::Radial360, 0, 1.0f, {{0.01f, 0.01f}, {0.99f, 0.99f}}, {}},
      {FillMethod::Horizontal, 0, 0.0f, {}, {{0.01f, 0.5f}}},
      {FillMethod::Radial360, 0, std::nanf(""), {}, {{0.5f, 0.1f}}},
  };
  for (const Case& c : cases) {
    auto pieces = ui::FillPieces(c.method, c.origin, c.amount, true, 16);
    for (Vec2 p : c.in) EXPECT_TRUE(InPieces(pieces, p)) << int(c.method) << "/" << c.origin << " " << c.amount;
    for (Vec2 p : c.out) EXPECT_FALSE(InPieces(pieces, p)) << int(c.method) << "/" << c.origin << " " << c.amount;
  }
}

// The sweep a radial fill stands for: the angle from the origin side, turning the chosen way.
float SweepAngle(Vec2 p, int origin, bool clockwise) {
  const Vec2 starts[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};  // bottom, right, top, left
  const Vec2 d = p - Vec2{0.5f, 0.5f};
  // For origin 2 (top) and a point straight to the right this is -90. Clockwise that becomes 90,
  // which an amount of 0.3 (108 degrees) covers; anticlockwise it wraps to 270, which it does not.
  float a = Vec2::SignedAngle(starts[origin], d);  // anticlockwise positive
  if (clockwise) a = -a;
  return a < 0 ? a + 360 : a;
}

TEST(FillPiecesTest, RadialSweepsFromEachSideBothWays) {
  for (int origin = 0; origin < 4; ++origin)
    for (bool clockwise : {true, false})
      for (float amount : {0.1f, 0.3f, 0.6f, 0.9f}) {
        auto pieces = ui::FillPieces(ui::FillMethod::Radial360, origin, amount, clockwise, 32);
        // Away from the edges of the sweep, every point is where the sweep says.
        for (float x = 0.0137f; x < 1; x += 0.0491f)  // off the strips' edges
          for (float y = 0.0137f; y < 1; y += 0.0491f) {
            const Vec2 p{x, y};
            if (Vec2::Distance(p, {0.5f, 0.5f}) < 0.06f) continue;  // every angle meets at the centre
            const float angle = SweepAngle(p, origin, clockwise);
            const float edge = amount * 360;
            // The pieces are upright rectangles, so a slanted edge of the sweep can only be
            // followed in steps. Points within 6 degrees of either edge are left out: for 0.1 the
            // edge is at 36, so angles from 6 to 30 must be in and those from 42 to 354 out.
            if (std::abs(angle - edge) < 6 || angle < 6 || angle > 354) continue;
            EXPECT_EQ(InPieces(pieces, p), angle < edge)
                << "origin " << origin << (clockwise ? " cw " : " ccw ") << amount << " at " << x << "," << y;
          }
        // Pieces never overlap (a translucent ring keeps one shade).
        for (size_t i = 0; i < pieces.size(); ++i)
          for (size_t j = i + 1; j < pieces.size(); ++j) {
            Rect cut;
            // Intersect returns false when two rectangles share no area. The assertion ends the
            // test at the first overlap, where a plain expectation would go on through the
            // remaining pairs.
            ASSERT_FALSE(ui::Intersect(pieces[i], pieces[j], cut)) << i << " and " << j;
          }
      }
}

class Draw : public UiScene {
 protected:
  void SetUp() override {
    // Sprite names are looked up below this temporary directory and written without the extension:
    // Ui/green finds Ui/green.svg.
    world.AddService<engine::AssetDatabase>(std::vector<std::filesystem::path>{assets.dir()});
    // A plain green square picture, 64 x 64.
    assets.Write("Ui/green.svg",
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">"
                 "<rect width=\"64\" height=\"64\" fill=\"#00ff00\"/></svg>");
  }

  // Steps the world before reading the surface, so changes made to components since the last
  // picture are in it. Tests that use it call Screen with true as its third argument first.
  engine::Image Frame() {
    Frames();
    engine::Image img;
    EXPECT_TRUE(render->ReadPixels(img));
    return img;
  }
  // The pixel at a screen point (origin bottom-left, y up).
  static Rgba8 At(const engine::Image& img, Vec2 p) {
    // Image rows count from the top and screen points from the bottom: in a picture 400 high, y =
    // 320 is row 79.
    return img.At(static_cast<int>(p.x), img.height - 1 - static_cast<int>(p.y));
  }
  // Compares the three colour channels one by one and leaves alpha out.
  static bool Near(Rgba8 p, Rgba8 want, int tolerance = 4) {
    return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
           std::abs(p.b - want.b) <= tolerance;
  }

  TempAssets assets;
};

// Also stands for the background where nothing has been drawn.
constexpr Rgba8 kBlack{0, 0, 0, 255};
constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};

TEST_F(Draw, FilledImagesShowOnlyTheirPart) {
  Screen(400, 400, true);
  GameObject* canvas = MakeCanvas("Canvas")->gameObject();
  // A red bar half full from the left, over (100..300, 300..340).
  ui::Image* bar = Panel("Bar", canvas, {0, 120}, {200, 40}, Color::Red());
  bar->type = ui::ImageType::Filled;
  // Half of 100..300 ends at x = 200; the samples at 195 and 205 lie on either side of that edge.
  bar->fillAmount = 0.5f;
  // A green picture swept a quarter round from the top, clockwise, over (100..300, 20..220).
  ui::Image* ring = Panel("Ring", canvas, {0, -80}, {200, 200});
  ring->sprite = "Ui/green";
  ring->type = ui::ImageType::Filled;
  ring->fillMethod = ui::FillMethod::Radial360;
  ring->fillOrigin = static_cast<int>(ui::FillOrigin::Top);
  // A quarter turn from the top, clockwise, fills just the top-right quarter about the centre
  // (200, 120).
  ring->fillAmount = 0.25f;

  engine::Image img = Frame();
  EXPECT_TRUE(Near(At(img, {120, 320}), kRed));
  EXPECT_TRUE(Near(At(img, {195, 320}), kRed));
  EXPECT_TRUE(Near(At(img, {205, 320}), kBlack));
  EXPECT_TRUE(Near(At(img, {280, 320}), kBlack));
  EXPECT_TRUE(Near(At(img, {250, 170}), kGreen));  // top-right quarter
  EXPECT_TRUE(Near(At(img, {210, 210}), kGreen));
  EXPECT_TRUE(Near(At(img, {150, 170}), kBlack));  // top-left
  EXPECT_TRUE(Near(At(img, {250, 70}), kBlack));   // bottom-right
  EXPECT_TRUE(Near(At(img, {150, 70}), kBlack));

  // 0.625 x 360 = 225 degrees. Seen from the centre, (170, 40) lies at about 201 degrees and is
  // covered, while (120, 100) lies at about 256 and is not.
  ring->fillAmount = 0.625f;  // on past the bottom into the bottom-left quarter, up to its diagonal
  img = Frame();
  EXPECT_TRUE(Near(At(img, {250, 70}), kGreen));
  EXPECT_TRUE(Near(At(img, {170, 40}), kGreen));   // below the diagonal
  EXPECT_TRUE(Near(At(img, {120, 100}), kBlack));  // above it
  EXPECT_TRUE(Near(At(img, {150, 170}), kBlack));
}

TEST_F(Draw, CanvasGroupAlphaMultipliesEveryColourBelow) {
  Screen(200, 200, true);
  GameObject* canvas = MakeCanvas("Canvas")->gameObject();
  // Anchors 0 to 1 with no size of its own make the element as large as its parent, so the groups
  // do not shift what is placed inside them.
  GameObject* outer = Element("Outer", canvas, {}, {}, {0, 0}, {1, 1})->gameObject();
  outer->AddComponent<ui::CanvasGroup>()->alpha = 0.5f;
  GameObject* inner = Element("Inner", outer, {}, {}, {0, 0}, {1, 1})->gameObject();
  inner->AddComponent<ui::CanvasGroup>()->alpha = 0.5f;
  ui::Image* red = Panel("Red", inner, {-50, 0}, {80, 80}, Color(1, 0, 0, 0.8f));
  auto* label = Element("Label", outer, {50, 0}, {80, 80})->gameObject()->AddComponent<ui::Text>();
  label->text = "7";

  engine::Image img = Frame();
  std::vector<float> alphas;
  // A draw item holds its colour in the part that matches its kind, so the kind has to be checked
  // before reading it.
  for (const DrawItem& item : render->lastFrame().items())
    alphas.push_back(item.kind == DrawItem::Kind::Quad ? item.quad.color.a : item.text.color.a);
  EXPECT_EQ(alphas.size(), 2u);
  // The panel is under both groups, 0.8 x 0.5 x 0.5 = 0.2. The label is under the outer one only
  // and keeps 0.5 of its opaque colour.
  EXPECT_NEAR(alphas[0], 0.8f * 0.25f, 1e-5f);
  EXPECT_NEAR(alphas[1], 0.5f, 1e-5f);
  // Over black, an alpha of 0.2 leaves 255 x 0.2 = 51 of the red.
  EXPECT_NEAR(At(img, {50, 100}).r, 255 * 0.2f, 3);  // red at 20 % over black
  // The group alpha must go into the drawn colour only; written back to the component, it would be
  // multiplied in again with the next frame.
  EXPECT_EQ(red->color.a, 0.8f);                     // its own colour is left alone
}

// A renderer of the screen layer that marks its object's position, like a skeleton on the UI.
class Marker : public engine::Renderer {
 public:
  void Submit(engine::DrawList& out) override {
    engine::Quad q;
    q.transform = transform().localToWorld();
    q.size = {20, 20};
    q.color = Color(0, 0, 1);
    // Uses the component's own sortingOrder, which the test below does not set: the canvas has to
    // supply it for the quad to fall between its siblings.
    out.FillQuad(engine::DrawList::kScreenLayer, sortingOrder, q);
  }
};

TEST_F(Draw, TreesDrawInHierarchyOrderAndCanvasesBySortingOrder) {
  Screen(300, 300, true);
  // Made before Hud but with the higher order, so drawing by creation alone would put it
  // underneath and fail the test.
  GameObject* top = MakeCanvas("Popup", 10)->gameObject();
  GameObject* hud = MakeCanvas("Hud", 0)->gameObject();
  // The red part of each colour serves as a tag: 0.1, 0.2, 0.3 and 0.4 name the panels in the
  // order they must be drawn.
  ui::Image* back = Panel("Back", hud, {0, 0}, {200, 200}, Color(0.1f, 0, 0));
  Panel("Child", back->gameObject(), {0, 0}, {100, 100}, Color(0.2f, 0, 0));
  auto* marker = Element("Skeleton", hud, {40, 40}, {0, 0})->gameObject()->AddComponent<Marker>();
  Panel("Front", hud, {70, 70}, {60, 60}, Color(0.3f, 0, 0));
  Panel("Dialog", top, {0, 0}, {50, 50}, Color(0.4f, 0, 0));

  engine::Image img = Frame();
  std::vector<float> order;
  // The marker is the one item with blue in it and is entered as -1.
  for (const DrawItem& item : render->lastFrame().items())
    order.push_back(item.quad.color.b > 0 ? -1.0f : item.quad.color.r);
  EXPECT_EQ(order, (std::vector<float>{0.1f, 0.2f, -1.0f, 0.3f, 0.4f}));
  // The renderer sits at its rectangle's pivot in screen pixels.
  EXPECT_NEAR(marker->transform().position().x, 190, 1e-3f);
  // The centre of the 300 pixel screen is 150, plus the offset of 40.
  EXPECT_NEAR(marker->transform().position().y, 190, 1e-3f);
  // Dialog covers 125..175, where Back and Child lie beneath it.
  EXPECT_NEAR(At(img, {150, 150}).r, 0.4f * 255, 3);  // the higher canvas covers the rest
  // Front starts at 190 and the marker ends at 200, so (195, 195) is inside both and shows which
  // is on top. (183, 183) is inside the marker but outside Front.
  EXPECT_NEAR(At(img, {195, 195}).r, 0.3f * 255, 3);  // Front covers the marker's corner
  EXPECT_EQ(At(img, {195, 195}).b, 0);
  EXPECT_NEAR(At(img, {183, 183}).b, 255, 3);
}

TEST_F(Draw, MasksClipWhatLiesOutside) {
  Screen(300, 300, true);
  GameObject* canvas = MakeCanvas("Canvas")->gameObject();
  GameObject* view = Element("View", canvas, {0, 0}, {100, 100})->gameObject();  // 100..200
  view->AddComponent<ui::RectMask2D>();
  ui::Image* picture = Panel("Picture", view, {50, 0}, {100, 60});  // 150..250 wide
  picture->sprite = "Ui/green";
  Panel("Quad", view, {0, -60}, {60, 60}, Color::Red());  // 70..130 high, half out
  auto* inside = Element("In", view, {0, 30}, {80, 30})->gameObject()->AddComponent<ui::Text>();
  inside->text = "In";
  auto* outside = Element("Out", view, {0, 90}, {80, 30})->gameObject()->AddComponent<ui::Text>();
  outside->text = "Out";

  engine::Image img = Frame();
  // Two pairs of samples, each on either side of one mask edge: x = 200 cuts the green picture, y
  // = 100 cuts the red quad.
  EXPECT_TRUE(Near(At(img, {190, 150}), kGreen));
  EXPECT_TRUE(Near(At(img, {210, 150}), kBlack));
  EXPECT_TRUE(Near(At(img, {150, 110}), kRed));
  EXPECT_TRUE(Near(At(img, {150, 90}), kBlack));
  int texts = 0;
  for (const DrawItem& item : render->lastFrame().items())
    if (item.kind == DrawItem::Kind::Text) {
      ++texts;
      // The second label lies at 225..255, wholly above the mask, so it must not be submitted at
      // all, not merely be clipped.
      EXPECT_EQ(item.text.text, "In");
    }
  EXPECT_EQ(texts, 1);
  // The picture cut at the mask shows the matching part of itself.
  for (const DrawItem& item : render->lastFrame().items())
    if (item.kind == DrawItem::Kind::Sprite) {
      // 150..200 is visible out of 150..250, so half of the texture's width goes with it. With the
      // full width the whole picture would be squeezed into the visible half.
      EXPECT_NEAR(item.sprite.uv.width, 0.5f, 1e-4f);
    }
}

TEST_F(Draw, LabelsShowChineseGlyphsWhereTheyAreAligned) {
  Screen(300, 200, true);
  GameObject* canvas = MakeCanvas("Canvas")->gameObject();
  auto* label = Element("txtLevel", canvas, {0, 0}, {280, 180})->gameObject()->AddComponent<ui::Text>();
  label->text = "关卡 7";
  label->fontSize = 40;
  label->alignment = ui::TextAnchor::UpperLeft;
  // Ends the test here if the fonts lack a character, as the ink counts below would then say
  // nothing about the alignment.
  ASSERT_TRUE(render->fonts().HasAllGlyphs(label->text));

  engine::Image img = Frame();
  // Counts pixels that differ from black by more than 40 in some channel, so the faint rims of
  // smoothed glyphs are not taken for ink. The upper bounds are not included.
  auto inked = [&](int x0, int y0, int x1, int y1) {  // screen pixels, y up
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += !Near(At(img, {static_cast<float>(x), static_cast<float>(y)}), kBlack, 40);
    return n;
  };
  // The rectangle spans 10..290 x 10..190; an upper-left label inks its top-left corner only.
  EXPECT_GT(inked(10, 140, 130, 190), 150);
  EXPECT_EQ(inked(150, 10, 290, 120), 0);
  Vec2 size = label->PreferredSize();
  // The size is that of the text and not of its rectangle, which is 280 wide.
  EXPECT_GT(size.x, 60);
  EXPECT_LT(size.x, 200);
  EXPECT_GT(size.y, 35);

  // A changed field is enough; the next frame must lay the text out again without a further call.
  label->alignment = ui::TextAnchor::LowerRight;
  img = Frame();
  EXPECT_EQ(inked(10, 140, 130, 190), 0);
  EXPECT_GT(inked(170, 10, 290, 60), 150);
}

// A caption longer than its button (a word of another language) shrinks to the button's width
// when asked; one that fits is drawn exactly as without the flag.
TEST_F(Draw, ShrinkToFitKeepsALongCaptionInsideItsRectangle) {
  Screen(300, 200, true);
  GameObject* canvas = MakeCanvas("Canvas")->gameObject();
  auto* label = Element("Caption", canvas, {0, 0}, {100, 60})->gameObject()->AddComponent<ui::Text>();
  label->text = "Vibration settings";
  label->fontSize = 40;
  // Lets the line run past its rectangle instead of breaking, which is the case shrinkToFit has to
  // handle.
  label->horizontalOverflow = ui::HorizontalWrap::Overflow;
  // Goes through whole columns, so the row order of the image does not matter and no flip is
  // needed.
  auto inkedColumns = [&](const engine::Image& img, int x0, int x1) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = x0; x < x1; ++x) n += !Near(img.At(x, y), kBlack, 40);
    return n;
  };
  // The rectangle spans x 100..200.
  engine::Image img = Frame();
  // Leaves two pixels free on either side of 100..200, so smoothed edges right at the border do
  // not count as overflow.
  EXPECT_GT(inkedColumns(img, 0, 98) + inkedColumns(img, 202, 300), 100) << "the long caption should overflow";
  label->shrinkToFit = true;
  img = Frame();
  EXPECT_EQ(inkedColumns(img, 0, 98) + inkedColumns(img, 202, 300), 0);
  // Without this, a caption that vanished altogether would pass the check above.
  EXPECT_GT(inkedColumns(img, 100, 200), 100);

  label->text = "OK";
  const engine::Image shrunk = Frame();
  label->shrinkToFit = false;
  const engine::Image plain = Frame();
  // Compares the whole pictures byte for byte, so even a slight change of size or position would
  // fail.
  EXPECT_EQ(shrunk.pixels, plain.pixels) << "a caption that fits keeps its size";
}

TEST_F(Draw, PicturesKnowTheirNaturalSizeAndAspect) {
  Screen(400, 400, true);
  GameObject* canvas = MakeCanvas("Canvas")->gameObject();
  ui::Image* icon = Panel("Icon", canvas, {0, 0}, {10, 10});
  icon->sprite = "Ui/green";
  EXPECT_TRUE(icon->SetNativeSize());
  EXPECT_EQ(icon->rectTransform()->sizeDelta, Vec2(64, 64));
  icon->sprite = "Ui/missing";
  // When the picture cannot be found the call reports it and leaves the size as it was, 64 x 64
  // from the call before.
  EXPECT_FALSE(icon->SetNativeSize());
  EXPECT_EQ(icon->rectTransform()->sizeDelta, Vec2(64, 64));

  // Fitted inside a wide rectangle, aligned by the pivot.
  icon->sprite = "Ui/green";
  icon->preserveAspect = true;
  icon->rectTransform()->SetSizeDelta({200, 100});
  icon->rectTransform()->pivot = {0, 0.5f};
  Frame();
  const auto& items = render->lastFrame().items();
  ASSERT_EQ(items.size(), 1u);
  // The square picture grows until it meets the shorter side: 100 / 64 = 1.5625, giving 100 x 100
  // in a rectangle of 200 x 100.
  EXPECT_EQ(items[0].sprite.size, Vec2(100, 100));
  // The pivot is in the middle of the left edge and sits at the canvas centre, so the free 100
  // units are all on the right.
  EXPECT_NEAR(items[0].sprite.transform.Apply({0, 0}).x, 200, 1e-3f);
}

TEST_F(Draw, TweensFillBarsAndFadeGroupsUntilTheirTargetGoes) {
  Screen(200, 200);
  // The scheduler has to be in the world before the frames run, since stepping the world is what
  // moves its tweens on.
  auto& tweens = world.AddService<engine::Tweens>(world);
  GameObject* canvas = MakeCanvas("Canvas")->gameObject();
  ui::Image* slider = Panel("Slider", canvas, {}, {100, 20});
  slider->type = ui::ImageType::Filled;
  slider->fillAmount = 0;
  auto* group = canvas->AddComponent<ui::CanvasGroup>();
  ui::DoFillAmount(tweens, slider, 1, 10).SetEase(engine::Ease::Linear);
  ui::DoFade(tweens, group, 0, 1).SetEase(engine::Ease::Linear);
  Frames(60);
  // One of the ten seconds has passed, so a tenth is filled, while the one-second fade is just
  // done.
  EXPECT_NEAR(slider->fillAmount, 0.1f, 1e-4f);
  EXPECT_NEAR(group->alpha, 0, 1e-6f);
  world.DestroyImmediate(slider->gameObject());
  // The fill still had 540 frames to go, so a tween that kept writing to the destroyed image would
  // do so within these.
  Frames(600);  // the fill tween dies with its image
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

// A small screen with the pieces a game screen uses: a panel, a ring, a button with a label and
// a list. Set LR_UI_SHOT to a file name to keep a picture of it.
class Levels : public engine::Component, public ui::ListDataSource {
 public:
  int Count() override { return 30; }
  // With the spacing of 12 set on the list, one row takes 102 units; the cell count checked at the
  // end rests on that.
  float CellHeight(int) override { return 90; }
  // Builds the parts that are the same for each row. Cells are used again for other rows, so what
  // depends on the index is set in BindCell.
  GameObject* CreateCell(int) override {
    GameObject* cell = world().CreateGameObject("Row");
    auto* rt = cell->AddComponent<ui::RectTransform>();
    // Anchored along the top edge of the parent over its full width, and then 20 units narrower
    // through sizeDelta.
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {-20, 0};
    auto* bg = cell->AddComponent<ui::Image>();
    bg->color = Color(0.25f, 0.45f, 0.8f);
    bg->cornerRadius = 18;
    GameObject* label = world().CreateGameObject("Label", cell);
    auto* lrt = label->AddComponent<ui::RectTransform>();
    lrt->Stretch();
    lrt->sizeDelta = {0, -10};
    auto* text = label->AddComponent<ui::Text>();
    text->fontSize = 44;
    return cell;
  }
  void BindCell(GameObject* cell, int index) override {
    // Finds the label by the name given in CreateCell, so the two must stay the same. Index 0 is
    // shown as 1.
    cell->FindChild("Label")->GetComponent<ui::Text>()->text = "关卡 " + std::to_string(index + 1);
  }
};

TEST_F(Draw, AGameScreenLooksClean) {
  Screen(360, 640, true);
  assets.Write("Ui/ring.svg",
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 100 100\">"
               "<circle cx=\"50\" cy=\"50\" r=\"42\" fill=\"none\" stroke=\"#ffcc00\" stroke-width=\"14\"/></svg>");
  ui::Canvas* canvas = MakeCanvas("Canvas", 0, {1080, 1920}, 0);  // a third of a pixel per unit
  GameObject* root = canvas->gameObject();
  ui::Image* panel = Panel("Panel", root, {0, 0}, {960, 1700}, Color(0.12f, 0.14f, 0.2f));
  panel->cornerRadius = 40;
  ui::Image* ring = Panel("Ring", panel->gameObject(), {-250, 600}, {300, 300});
  ring->sprite = "Ui/ring";
  ring->type = ui::ImageType::Filled;
  ring->fillMethod = ui::FillMethod::Radial360;
  ring->fillOrigin = static_cast<int>(ui::FillOrigin::Top);
  ring->fillAmount = 0.7f;
  ui::Image* button = Panel("btnNext", panel->gameObject(), {200, 600}, {360, 140}, Color(0.2f, 0.75f, 0.35f));
  button->cornerRadius = 70;
  button->gameObject()->AddComponent<ui::Button>();
  auto* caption = Element("Label", button->gameObject(), {}, {}, {0, 0}, {1, 1})->gameObject()->AddComponent<ui::Text>();
  caption->text = "Next";
  caption->fontSize = 64;
  caption->bold = true;

  auto* view = Element("Viewport", panel->gameObject(), {0, -200}, {900, 1100});
  view->gameObject()->AddComponent<ui::RectMask2D>();
  view->gameObject()->AddComponent<ui::Image>()->color = Color(0.07f, 0.08f, 0.12f);
  // Stretched across the viewport with anchors and pivot at the top, so its height extends
  // downwards as rows need it.
  auto* content = Element("Content", view->gameObject(), {}, {0, 0}, {0, 1}, {1, 1}, {0.5f, 1});
  auto* scroll = view->gameObject()->AddComponent<ui::ScrollRect>();
  scroll->content = content;
  auto* list = view->gameObject()->AddComponent<ui::RecyclingList>();
  list->spacing = 12;
  list->paddingTop = 12;
  auto* levels = world.CreateGameObject("ListLevel")->AddComponent<Levels>();
  // The spacing, padding and data source are in place before ReloadData asks for rows, and the
  // jump follows once the list knows them.
  list->SetDataSource(levels);
  list->ReloadData();
  // Index 6 is the row labelled 7, which the checks below look for.
  list->JumpTo(6, 0.5f);

  engine::Image img = Frame();
  // The picture is saved before the checks, so a run that fails still leaves one to look at.
  if (const char* shot = std::getenv("LR_UI_SHOT")) render->SaveScreenshot(shot);

  const Vec2 ringCentre = *ui::ScreenCentre(ring->gameObject());
  const Vec2 buttonCentre = *ui::ScreenCentre(button->gameObject());
  // The stroke covers 35 to 49 of the 50 units from centre to edge, which on the 100 pixel ring is
  // 35 to 49 pixels. This point is about 21 pixels out, so the panel shows through.
  EXPECT_TRUE(Near(At(img, ringCentre + Vec2{30, 30} * 0.5f), Rgba8{0x1f, 0x24, 0x33, 255}, 6));  // the hole
  // 40 pixels out is on the stroke, and 90 degrees from the top is within the 0.7 x 360 = 252
  // swept.
  EXPECT_TRUE(Near(At(img, ringCentre + Vec2{40, 0}), Rgba8{255, 204, 0, 255}, 10));    // swept
  // Also on the stroke, at about 287 degrees and so past the end of the sweep.
  EXPECT_FALSE(Near(At(img, ringCentre + Vec2{-38, 12}), Rgba8{255, 204, 0, 255}, 60));  // not yet
  // The button is 120 pixels wide, so 50 to the left of its centre is still on it but clear of the
  // caption.
  EXPECT_TRUE(Near(At(img, buttonCentre + Vec2{-50, 0}), Rgba8{51, 191, 89, 255}, 6));
  // The list shows the rows around row 7, clipped to the viewport.
  EXPECT_LE(list->firstVisible(), 6);
  EXPECT_GE(list->lastVisible(), 6);
  // Integer division gives 10 + 2 = 12 cells for 30 rows, so the list must hold cells for the
  // visible rows and not one per row.
  EXPECT_LE(list->cellCount(), 1100 / 102 + 2);
  Rect viewRect = view->ScreenRect();
  // Three pixels below the lower edge of the viewport the panel's own colour must show; a row
  // drawn past the mask would cover it.
  EXPECT_TRUE(Near(At(img, {viewRect.x + viewRect.width / 2, viewRect.y - 3}), Rgba8{0x1f, 0x24, 0x33, 255}, 6));
}

}  // namespace
}  // namespace ui_test
