// Canvas scaling and rectangle layout: where elements land on screen.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_tree.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

// The factor is (width / reference width)^(1 - match) * (height / reference height)^match. For
// 1080 x 2400 at match 0.5 the ratios are 1 and 1.25, which gives sqrt(1.25), about 1.118; a plain
// average would give 1.125. The tolerance of 1e-4 is tight enough to tell them apart.
TEST(CanvasScalerTest, ScaleBlendsWidthAndHeightInLogSpace) {
  struct Case {
    Vec2 screen;
    float match;
    float scale;
  };
  const Vec2 reference{1080, 1920};
  // Where both ratios are equal, as with 540 x 960 or 720 x 1280, match makes no difference. In
  // the last row match 1.7 is clamped to 1, so height alone decides: 960 / 1920 = 0.5.
  const std::vector<Case> cases = {
      {{1080, 1920}, 0.0f, 1.0f},
      {{540, 960}, 0.0f, 0.5f},
      {{540, 960}, 1.0f, 0.5f},
      {{720, 1280}, 0.5f, 2.0f / 3.0f},
      {{1080, 2400}, 0.0f, 1.0f},                      // tall phone, match width
      {{1080, 2400}, 1.0f, 1.25f},                     // match height
      {{1080, 2400}, 0.5f, std::sqrt(1.25f)},          // halfway in log space, not in scale
      {{1536, 2048}, 0.0f, 1536.0f / 1080.0f},         // tablet
      {{1536, 2048}, 0.2f, std::pow(1536.0f / 1080.0f, 0.8f) * std::pow(2048.0f / 1920.0f, 0.2f)},
      {{1536, 2048}, 1.0f, 2048.0f / 1920.0f},
      {{1080, 1920}, 3.0f, 1.0f},                      // match is clamped to 0..1
      {{2160, 960}, 1.7f, 0.5f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(ui::CanvasScaler::ScaleFactor(c.screen, reference, c.match), c.scale, 1e-4f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
  // A reference side of zero would mean a division by zero, so the scale falls back to 1.
  EXPECT_EQ(ui::CanvasScaler::ScaleFactor({540, 960}, {0, 1920}, 0), 1.0f);  // a broken reference
}

class Layout : public UiScene {};

TEST_F(Layout, CanvasIsTheScreenInCanvasUnitsAndFollowsItsSize) {
  Screen(1080, 2400);
  ui::Canvas* canvas = MakeCanvas("Canvas", 0, {1080, 1920}, 1);
  // With match 1 the height decides: 2400 / 1920 = 1.25. The canvas size is the screen divided by
  // that factor, so 1080 / 1.25 = 864 units wide and 2400 / 1.25 = 1920 high.
  EXPECT_NEAR(canvas->scaleFactor(), 1.25f, 1e-5f);
  EXPECT_NEAR(canvas->size().x, 864, 1e-3f);
  EXPECT_NEAR(canvas->size().y, 1920, 1e-3f);

  // A full-screen element covers the screen whatever the scale.
  auto* full = Element("Full", canvas->gameObject(), {}, {}, {0, 0}, {1, 1});
  EXPECT_TRUE(RectNear(full->ScreenRect(), {0, 0, 1080, 2400}));
  // No frame runs between the resize and the checks, so the scale and the rectangles have to be up
  // to date as soon as they are read. The new scale is 960 / 1920 = 0.5.
  render->SetScreenSize(540, 960);
  EXPECT_NEAR(canvas->scaleFactor(), 0.5f, 1e-5f);
  EXPECT_TRUE(RectNear(full->ScreenRect(), {0, 0, 540, 960}));
}

TEST_F(Layout, AnchorsPivotAndSizePlaceTheRectangle) {
  // Canvas units are screen pixels here (no scaler): the parent is 400 x 200.
  Screen(400, 200);
  GameObject* canvas = MakeCanvas("Canvas")->gameObject();
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    float scale;
    Rect screen;
  };
  // Screen rectangles are x, y, width, height with y pointing up. The size is the anchor span
  // times the parent size, plus sizeDelta. The pivot sits at the anchor point plus the position.
  // For the top bar the width is 400 + 0 and the height 0 + 60; its top edge is at 200 - 10 = 190,
  // so y is 130.
  const std::vector<Case> cases = {
      {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, 1, {150, 75, 100, 50}},
      {"pivot bottom-left", {.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0}, {100, 50}, 1, {200, 100, 100, 50}},
      {"offset, pivot top-right", {.5f, .5f}, {.5f, .5f}, {1, 1}, {10, -20}, {100, 50}, 1, {110, 30, 100, 50}},
      {"stretched", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, 1, {0, 0, 400, 200}},
      {"stretched with margins", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -10}, 1, {10, 5, 380, 190}},
      {"top bar", {0, 1}, {1, 1}, {.5f, 1}, {0, -10}, {0, 60}, 1, {0, 130, 400, 60}},
      {"right edge", {1, .5f}, {1, .5f}, {1, .5f}, {-5, 0}, {50, 20}, 1, {345, 90, 50, 20}},
      {"scaled about the pivot", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, 2, {100, 50, 200, 100}},
      {"scaled about a corner pivot", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 50}, 0.5f, {0, 0, 50, 25}},
  };
  for (const Case& c : cases) {
    auto* rt = Element(c.what, canvas, {}, {});
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->sizeDelta = c.size;
    rt->SetAnchoredPosition(c.position);
    // The scale lives on the Transform and acts about the pivot. At scale 2 the centred 100 x 50
    // element stays centred on (200, 100) and becomes 200 x 100, starting at (100, 50).
    rt->transform().SetLocalScale({c.scale, c.scale, 1});
    EXPECT_TRUE(RectNear(rt->ScreenRect(), c.screen)) << c.what;
  }
}

TEST_F(Layout, ChildrenLayOutInsideTheirParentThroughTheScale) {
  Screen(540, 960);
  GameObject* canvas = MakeCanvas("Canvas", 0, {1080, 1920})->gameObject();  // 0.5 px per unit
  // The canvas centre is (540, 960) units, so the panel's centre is at x = 640 and its left edge
  // at 440. At 0.5 pixels per unit that edge lands on pixel 220.
  auto* panel = Element("Panel", canvas, {100, 0}, {400, 200});
  auto* inner = Element("Inner", panel->gameObject(), {}, {}, {0, 0}, {1, 1});
  // Offsets are measured from the anchors, which are the parent's corners here. The maximum needs
  // negative values to move inwards, leaving 400 - 40 by 200 - 20 units.
  inner->SetOffsetMin({20, 10});
  inner->SetOffsetMax({-20, -10});
  EXPECT_TRUE(RectNear(panel->CanvasRect(), {440, 860, 400, 200}));
  EXPECT_TRUE(RectNear(panel->ScreenRect(), {220, 430, 200, 100}));
  EXPECT_TRUE(RectNear(inner->rect(), {-180, -90, 360, 180}));
  EXPECT_TRUE(RectNear(inner->ScreenRect(), {230, 435, 180, 90}));
  EXPECT_EQ(inner->offsetMin(), Vec2(20, 10));
  EXPECT_EQ(inner->offsetMax(), Vec2(-20, -10));

  // Resizing the parent carries the stretched child along.
  panel->SetSizeWithCurrentAnchors(ui::Axis::Horizontal, 600);
  // The panel grows about its centred pivot, so its left edge moves from 440 to 340 units. The
  // child keeps its margins of 20 and runs from 360 to 920, which is pixel 180 with a width of
  // 280.
  EXPECT_EQ(panel->sizeDelta, Vec2(600, 200));
  EXPECT_TRUE(RectNear(inner->ScreenRect(), {180, 435, 280, 90}));

  auto centre = ui::ScreenCentre(inner->gameObject());
  ASSERT_TRUE(centre);
  EXPECT_NEAR(centre->x, 320, 1e-3f);
  EXPECT_NEAR(centre->y, 480, 1e-3f);
  // An object without a rectangle yields an empty result, so callers have to check before they use
  // the centre.
  EXPECT_FALSE(ui::ScreenCentre(world.CreateGameObject("NotUi")));
}

TEST_F(Layout, SizeWithCurrentAnchorsKeepsStretchedAnchors) {
  Screen(400, 200);
  GameObject* canvas = MakeCanvas("Canvas")->gameObject();
  auto* bar = Element("Bar", canvas, {}, {0, 40}, {0, .5f}, {1, .5f});
  bar->SetSizeWithCurrentAnchors(ui::Axis::Horizontal, 300);
  // The parent is 400 wide and the anchors already span all of it, so a width of 300 is stored as
  // 300 - 400 = -100. Writing 300 into sizeDelta.x would make the bar 700 wide.
  EXPECT_EQ(bar->sizeDelta.x, -100);
  EXPECT_EQ(bar->anchorMin, Vec2(0, .5f));
  EXPECT_TRUE(RectNear(bar->ScreenRect(), {50, 80, 300, 40}));
}

TEST_F(Layout, TransformAndAnchoredPositionStayOne) {
  Screen(540, 960);
  GameObject* canvas = MakeCanvas("Canvas", 0, {1080, 1920})->gameObject();
  auto* button = Element("Button", canvas, {0, -200}, {200, 100});
  Frames();
  // The Transform reads screen pixels, so world-space code (a skeleton on the UI) lines up.
  EXPECT_NEAR(button->transform().position().x, 270, 1e-3f);
  // The button is 200 units below the canvas centre: (960 - 200) * 0.5 = 380 pixels.
  EXPECT_NEAR(button->transform().position().y, 380, 1e-3f);

  // Moving the Transform (what a move tween does) moves the element.
  auto p = button->transform().localPosition();
  // Local positions are in canvas units while world positions are in pixels. Moving by 30 units
  // therefore adds 30 to the anchored position but shifts the rectangle by 15 pixels, from 220 to
  // 235.
  button->transform().SetLocalPosition({p.x + 30, p.y, p.z});
  EXPECT_EQ(button->AnchoredPosition(), Vec2(30, -200));
  EXPECT_TRUE(RectNear(button->ScreenRect(), {235, 355, 100, 50}));
  engine::RegisterUiComponents(world.types());
  // Copied before another frame runs, so the copy has to carry the moved position and not the one
  // from the last layout.
  GameObject* copy = world.Instantiate(button->gameObject(), canvas);
  EXPECT_TRUE(RectNear(copy->GetComponent<ui::RectTransform>()->ScreenRect(), {235, 355, 100, 50}));
  Frames();
  // Reads the field itself after a frame. The layout pass must take over the Transform's move
  // instead of putting the old anchored position back.
  EXPECT_EQ(button->anchoredPosition, Vec2(30, -200));
  EXPECT_TRUE(RectNear(button->ScreenRect(), {235, 355, 100, 50}));

  // Setting the anchored position wins over the Transform.
  button->SetAnchoredPosition({0, 0});
  // Checked without a frame in between: the setter has to update the Transform at once, or the
  // older Transform value could be mistaken for a new move.
  EXPECT_NEAR(button->transform().position().x, 270, 1e-3f);
  EXPECT_NEAR(button->transform().position().y, 480, 1e-3f);
}

// The canvas lays out again only when something changed; each kind of change must still reach
// the Transforms one frame later.
TEST_F(Layout, ASettledLayoutFollowsEachKindOfChange) {
  struct Case {
    const char* what;
    // A std::function, because the case that resizes the screen captures the fixture.
    std::function<void(ui::RectTransform& panel, ui::RectTransform& corner)> change;
    Vec2 panelLocal, cornerLocal;  // where the Transforms must sit one frame later
  };
  // The screen is 400 x 200 canvas units; the panel (200 x 100) hangs in the top-right corner and
  // the corner element sits 10 units inside the panel's bottom-left corner.
  const std::vector<Case> cases = {
      {"nothing", [](auto&, auto&) {}, {100, 50}, {-90, -40}},
      {"a field written directly", [](auto&, auto& c) { c.anchoredPosition = {20, 30}; }, {100, 50}, {-80, -20}},
      {"an anchor written directly", [](auto&, auto& c) { c.anchorMin = c.anchorMax = {1, 1}; }, {100, 50}, {110, 60}},
      {"the parent resized by a setter", [](auto& p, auto&) { p.SetSizeDelta({300, 100}); }, {100, 50}, {-140, -40}},
      {"the parent's anchors written directly",
       [](auto& p, auto&) {
         // The panel now fills the canvas at 400 x 200 but keeps its position of (-100, -50) from
         // the centre. Its bottom-left corner is at (-200, -100) from its own pivot, so the corner
         // element sits at (-190, -90).
         p.anchorMin = {0, 0};
         p.anchorMax = {1, 1};
         p.sizeDelta = {0, 0};
       },
       {-100, -50},
       {-190, -90}},
      {"the screen resized", [this](auto&, auto&) { render->SetScreenSize(400, 400); }, {100, 150}, {-90, -40}},
  };
  Screen(400, 200);
  for (const Case& c : cases) {
    // Starts each case from the same size, since a case may have resized the screen.
    render->SetScreenSize(400, 200);
    GameObject* canvas = MakeCanvas(c.what)->gameObject();
    auto* panel = Element("Panel", canvas, {-100, -50}, {200, 100}, {1, 1}, {1, 1});
    auto* corner = Element("Corner", panel->gameObject(), {10, 10}, {0, 0}, {0, 0}, {0, 0});
    // Lets the layout settle first, so the change is not simply picked up by the initial layout.
    // The assert stops the test if the start is wrong, as the later comparisons would then prove
    // nothing.
    Frames(2);
    ASSERT_EQ(corner->transform().localPosition().xy(), Vec2(-90, -40)) << c.what;
    c.change(*panel, *corner);
    Frames();
    EXPECT_EQ(panel->transform().localPosition().xy(), c.panelLocal) << c.what;
    EXPECT_EQ(corner->transform().localPosition().xy(), c.cornerLocal) << c.what;
    world.DestroyImmediate(canvas);
  }
}

// Renderers inside the tree (skeletons on the UI) draw between the graphics around them; one
// that comes alive after the layout settled takes its place and pushes the later ones on.
TEST_F(Layout, ARendererActivatedInASettledTreeTakesItsDrawSlot) {
  Screen(400, 200);
  ui::Canvas* canvas = MakeCanvas("Canvas");
  GameObject* root = canvas->gameObject();
  Panel("First", root, {}, {10, 10});
  GameObject* early = world.CreateGameObject("Early", root);
  auto* earlyRenderer = early->AddComponent<engine::SpriteRenderer>();
  early->SetActive(false);
  Panel("Between", root, {}, {10, 10});
  auto* late = world.CreateGameObject("Late", root)->AddComponent<engine::SpriteRenderer>();
  Frames(2);
  const int base = canvas->BaseOrder();
  // Graphics with no active renderer between them share one order. With Early inactive, First and
  // Between both sit at base and Late comes next.
  EXPECT_EQ(late->sortingOrder, base + 1);
  early->SetActive(true);
  Frames();
  // Early now splits the graphics: First is at base, Early at base + 1, Between at base + 2 and
  // Late at base + 3.
  EXPECT_EQ(earlyRenderer->sortingOrder, base + 1);
  EXPECT_EQ(late->sortingOrder, base + 3);
  // Late goes off and on again within one frame while Early goes off for good. The graphics join
  // up again, so Late must drop back to base + 1 and not keep its old order.
  late->SetEnabled(false);
  earlyRenderer->SetEnabled(false);
  late->SetEnabled(true);
  Frames();
  EXPECT_EQ(late->sortingOrder, base + 1);
}

TEST_F(Layout, ScreensLoadFromPrefabsWithNamedEnumsAndReferences) {
  TempAssets assets;
  // Enum fields may be given by name, as in "Filled", or by number, as horizontalOverflow is; both
  // forms have to arrive as the right enum value.
  assets.Write("Screens/Tabs.json", R"({
    "name": "Tabs",
    "components": [{"type": "CanvasScaler", "matchWidthOrHeight": 1}, {"type": "Canvas", "sortingOrder": 3},
                   {"type": "ToggleGroup"}],
    "children": [
      {"name": "Ring", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [120, 120]},
        {"type": "Image", "imageType": "Filled", "fillMethod": "Radial360", "fillOrigin": 2, "fillAmount": 0.25}]},
      {"name": "Hand", "components": [
        {"type": "RectTransform"},
        {"type": "Toggle", "isOn": true, "group": ""},
        {"type": "Text", "text": "关卡 7", "alignment": "UpperLeft", "horizontalOverflow": 1}]}
    ]})");
  assets.Write("Screens/Broken.json", R"({"components": [{"type": "Image", "fillMethod": "Spiral"}]})");
  // Makes the UI component types known to this world, so that the type names in the JSON can be
  // turned into components.
  engine::RegisterUiComponents(world.types());
  auto& library = engine::Assets::Install(world, {assets.dir()});

  auto prefab = library.LoadPrefab("Screens/Tabs");
  ASSERT_TRUE(prefab);
  GameObject* root = prefab->Instantiate(world);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->GetComponent<ui::Canvas>()->sortingOrder, 3);
  auto* ring = root->FindChild("Ring")->GetComponent<ui::Image>();
  EXPECT_EQ(ring->type, ui::ImageType::Filled);
  EXPECT_EQ(ring->fillMethod, ui::FillMethod::Radial360);
  EXPECT_EQ(ring->fillOrigin, 2);
  auto* toggle = root->FindChild("Hand")->GetComponent<ui::Toggle>();
  // The reference has to point to the ToggleGroup on the newly created root, not merely to some
  // group.
  EXPECT_EQ(toggle->group.get(), root->GetComponent<ui::ToggleGroup>());
  auto* label = root->FindChild("Hand")->GetComponent<ui::Text>();
  EXPECT_EQ(label->alignment, ui::TextAnchor::UpperLeft);
  EXPECT_EQ(label->horizontalOverflow, ui::HorizontalWrap::Overflow);

  std::vector<std::string> errors;
  // The bad enum name may be reported while loading or while instantiating, and either is
  // accepted. If the load gives nothing, && stops there and the null prefab is not used.
  EXPECT_FALSE(library.LoadPrefab("Screens/Broken", &errors) &&
               library.LoadPrefab("Screens/Broken", &errors)->Instantiate(world, nullptr, &errors));
  ASSERT_FALSE(errors.empty());
  // The file contains "Spiral" but not "Radial360", so finding the latter means that the message
  // tells the writer of the prefab which names are accepted.
  EXPECT_NE(errors.front().find("Radial360"), std::string::npos) << errors.front();
}

}  // namespace
}  // namespace ui_test
