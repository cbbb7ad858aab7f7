// A skeleton drawn on the UI sits at its RectTransform's pivot, between the graphics around it.
#include <gtest/gtest.h>

#include "engine/anim/skeleton_animation.h"
#include "engine/assets/asset_database.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using engine::DrawItem;

TEST_F(UiScene, SkeletonGraphicFollowsItsRectTransformAndHierarchy) {
  TempAssets assets;
  assets.Write("Ui/dot.svg",
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"10\" height=\"10\"/></svg>");
  assets.Write("Ui/Figure.json", R"({
    "bones": [{"name": "root"}],
    "slots": [{"name": "body", "bone": "root", "attachment": "dot"}],
    "skins": {"default": {"body": {"dot": {"picture": "Ui/dot", "width": 1, "height": 1}}}},
    "animations": {"idle": {"duration": 1}}
  })");
  world.AddService<engine::AssetDatabase>(std::vector<std::filesystem::path>{assets.dir()});
  Screen(540, 960, true);
  GameObject* canvas = MakeCanvas("Canvas", 0, {1080, 1920})->gameObject();  // half a pixel a unit
  Panel("Back", canvas, {0, 0}, {400, 400}, Color(0.1f, 0, 0));
  auto* slot = Element("ItemFly", canvas, {100, -200}, {0, 0});
  auto* figure = slot->gameObject()->AddComponent<engine::SkeletonGraphic>();
  figure->skeletonData = "Ui/Figure";
  figure->scale = 80;  // canvas units per skeleton unit
  Panel("Front", canvas, {0, 0}, {100, 100}, Color(0.3f, 0, 0));
  Frames();

  const auto& items = render->lastFrame().items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].quad.color.r, 0.1f);
  ASSERT_EQ(items[1].kind, DrawItem::Kind::Sprite);
  EXPECT_EQ(items[2].quad.color.r, 0.3f);
  // At the pivot on screen: (270 + 100 / 2, 480 - 200 / 2), 80 units = 40 pixels wide.
  const engine::Affine2& m = items[1].sprite.transform;
  const Vec2 centre = m.Apply({0, 0});
  EXPECT_NEAR(centre.x, 320, 1e-2f);
  EXPECT_NEAR(centre.y, 380, 1e-2f);
  EXPECT_NEAR((m.Apply({1, 0}) - centre).Length() * items[1].sprite.size.x, 40, 1e-2f);
}

}  // namespace
}  // namespace ui_test
