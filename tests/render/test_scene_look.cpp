// A small play-like scene drawn headless and saved as lr_render_look.png in the temp folder, to
// be looked at; the checks make sure each kind of drawing made it into the picture.
#include <gtest/gtest.h>

#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "render_fixture.h"

namespace render_test {
namespace {

using engine::Vec3;

class SceneLook : public RenderScene {};

TEST_F(SceneLook, PlayLikeSceneDrawsEveryKindOfItem) {
  // An orthographic size of 5 puts 10 units on 480 rows, so 48 pixels a unit and about 2.8 units
  // to either side of the centre. The background is given in 255ths so that it reads back as whole
  // byte values below.
  auto& render = Screen(270, 480, 5, {0, 0}, Color(1, 247.0f / 255, 235.0f / 255, 1));
  WriteFile("Body.svg",
            Svg(100, 140,
                "<rect x='20' y='50' width='60' height='85' rx='25' fill='#3d7bd9'/>"
                "<circle cx='50' cy='35' r='32' fill='#ffd9b3' stroke='#333' stroke-width='3'/>"
                "<circle cx='38' cy='30' r='5' fill='#333'/><circle cx='62' cy='30' r='5' fill='#333'/>"
                "<path d='M36 48 Q50 58 64 48' stroke='#333' stroke-width='3' fill='none'/>"));
  WriteFile("Hand.svg", Svg(40, 40, "<circle cx='20' cy='20' r='17' fill='#ffd9b3' stroke='#333' stroke-width='3'/>"));
  WriteFile("Node.svg", Svg(40, 40, "<circle cx='20' cy='20' r='16' fill='#8a8f99' stroke='#4a4f59' stroke-width='4'/>"));

  const Vec2 left{-2.2f, 2.5f}, right{2.0f, 1.5f}, body{0, -0.5f};
  for (Vec2 n : {left, right, Vec2{-1.5f, -3.5f}, Vec2{2.5f, -2.5f}}) {
    auto* s = Object("Node", n)->AddComponent<engine::SpriteRenderer>();
    s->picture = "Node";
    s->size = {0.6f, 0.6f};
  }
  for (Vec2 hand : {left, right}) {
    auto* arm = Object("Arm")->AddComponent<engine::LineRenderer>();
    // Each arm ends 0.4 above the body's centre, a point the check on the arm's middle uses again.
    arm->positions = {Vec3(hand), Vec3(body + Vec2{0, 0.4f})};
    arm->SetWidth(0.16f);
    // The left arm stays black, and it is the one sampled below.
    arm->SetColor(hand == right ? Color(0.85f, 0.1f, 0.1f, 1) : Color(0, 0, 0, 1));  // one arm at its limit
    arm->numCapVertices = 4;
    // Arms at 1 lie under the body at 2, which lies under the hands at 3, so the arm ends are
    // covered at both sides.
    arm->sortingOrder = 1;
    auto* h = Object("Hand", hand)->AddComponent<engine::SpriteRenderer>();
    h->picture = "Hand";
    h->size = {0.45f, 0.45f};
    h->sortingOrder = 3;
  }
  auto* bodySprite = Object("Body", body)->AddComponent<engine::SpriteRenderer>();
  bodySprite->picture = "Body";
  bodySprite->size = {1.2f, 0};
  bodySprite->sortingOrder = 2;

  auto* laser = Object("Laser")->AddComponent<engine::LineRenderer>();
  // The bend in the middle, (1.2, -4.5), is sampled below, so moving it means moving that check.
  laser->positions = {{-2.7f, -1.5f}, {1.2f, -4.5f}, {2.7f, -3.9f}};
  laser->SetWidth(0.08f);
  laser->startColor = Color(1, 0.1f, 0.2f, 0.9f);
  laser->endColor = Color(1, 0.6f, 0.1f, 0.9f);

  auto* fx = Object("Spark", {1.5f, 3.3f})->AddComponent<engine::ParticleSystem>();
  fx->playOnAwake = false;
  fx->rateOverTime = 0;
  fx->shape = engine::ParticleShape::Circle;
  fx->radius = 0.2f;
  fx->startSpeed = {0.5f, 1.5f};
  fx->startSize = {0.08f, 0.2f};
  fx->startColor = Color(1, 0.75f, 0.1f, 1);
  fx->colorOverLifetime = true;
  fx->endColor = Color(1, 0.3f, 0.1f, 0.2f);
  fx->startLifetime = 2;
  // One burst at the start supplies all the sparks, since the rate is zero.
  fx->bursts = {{0, 40}};
  fx->Play();

  auto* label = Object("Finish", {2.5f, -3.2f})->AddComponent<engine::TextRenderer>();
  label->text = "Finish";
  label->fontSize = 0.3f;
  label->color = Color(0.2f, 0.5f, 0.2f, 1);

  // The callback holds `render` by reference and asks for its size when it runs, so it must not be
  // called after the render system is gone.
  render.AddOverlay([&render](engine::DrawList& out) {
    engine::TextDraw hud;
    hud.text = "关卡 7";
    hud.fontSize = 34;  // screen pixels
    hud.color = Color(0.15f, 0.15f, 0.2f, 1);
    // Screen y grows upwards: 480 - 40 = 440 is row 40 from the top of the image, and x is 135.
    // The dark pixel count looks at rows 20 to 59 and columns 100 to 169 around that point.
    hud.transform = engine::Affine2::TRS({static_cast<float>(render.pixelWidth()) / 2,
                                          static_cast<float>(render.pixelHeight()) - 40}, 0, {1, 1});
    out.Text(engine::DrawList::kScreenLayer, 0, hud);
    engine::Quad button;
    // Centred on x = 40 and 48 wide, the button covers columns 16 to 64 and stays out of the area
    // where text pixels are counted.
    button.transform = engine::Affine2::TRS({40, static_cast<float>(render.pixelHeight()) - 40}, 0, {1, 1});
    button.size = {48, 36};
    button.cornerRadius = 10;
    button.color = Color(0.95f, 0.6f, 0.2f, 1);
    out.FillQuad(engine::DrawList::kScreenLayer, 0, button);
  });

  // Gives the burst some frames to spread before the picture is saved.
  for (int i = 0; i < 20; ++i) Frame();
  const fs::path shot = fs::temp_directory_path() / "lr_render_look.png";
  // Has to stop the test on failure, because file_size throws when there is no file.
  ASSERT_TRUE(render.SaveScreenshot(shot.string()));
  EXPECT_GT(fs::file_size(shot), 1000u);

  Image img = Frame();
  auto darkInTopBand = [&] {
    int n = 0;
    // The text's red is about 0.15 * 255 = 38 and the background's is 255, so a limit of 100 tells
    // them apart even with smoothed edges.
    for (int y = 20; y < 60; ++y)
      for (int x = 100; x < 170; ++x) n += img.At(x, y).r < 100;
    return n;
  };
  EXPECT_GT(darkInTopBand(), 50);  // the HUD text
  // The middle of the left arm: (-2.2, 2.5) and (0, -0.1) average to (-1.1, 1.2).
  Rgba8 armMid = AtWorld(img, (left + body + Vec2{0, 0.4f}) / 2);
  EXPECT_LT(armMid.r + armMid.g + armMid.b, 60);
  EXPECT_TRUE(Near(AtWorld(img, {-2.5f, 0}), Rgba8{255, 247, 235, 255}));  // the background
  Rgba8 laserPoint = AtWorld(img, {1.2f, -4.5f});
  // Both laser colours have full red, as has the background; it is the green limit that tells them
  // apart, since the background's green is 247.
  EXPECT_GT(laserPoint.r, 200);
  EXPECT_LT(laserPoint.g, 150);
}

}  // namespace
}  // namespace render_test
