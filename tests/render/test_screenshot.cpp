/*
 * Saves rendered frames as PNG files and reads them back through SDL_image to compare size and
 * pixels. The failing cases follow: saving before a frame has been drawn, saving into a folder
 * that does not exist, and a render system created without a surface. Each must return false, and
 * the first two must also log one error apiece.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <iterator>

#include "engine/render/sprite_renderer.h"
#include "render_fixture.h"

namespace render_test {
namespace {

class Screenshots : public RenderScene {};

TEST_F(Screenshots, WritesAPngOfTheLastFrame) {
  // 2 units on 20 rows make 10 pixels a unit, so the sprite covers columns 5 to 14 and rows 5 to
  // 14.
  auto& render = Screen(30, 20, 1, {}, Color(0, 0, 1, 1));
  WriteFile("Red.svg", Svg(10, 10, Rect(0, 0, 10, 10, "#ff0000")));
  auto* s = Object("Sprite", {-0.5f, 0})->AddComponent<engine::SpriteRenderer>();
  s->picture = "Red";
  s->size = {1, 1};
  Frame();
  const std::string path = (dir_ / "shot.png").string();
  ASSERT_TRUE(render.SaveScreenshot(path));

  std::ifstream in(path, std::ios::binary);
  std::string head(8, '\0');
  in.read(head.data(), 8);
  // The eight-byte PNG signature; it contains line-end bytes, hence the binary mode.
  EXPECT_EQ(head, std::string("\x89PNG\r\n\x1a\n", 8));

  SDL_Surface* png = IMG_Load(path.c_str());
  ASSERT_TRUE(png) << IMG_GetError();
  // RGBA32 fixes the byte order in memory whatever the machine, so `pixel` can read the channels
  // one by one.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
  EXPECT_EQ(rgba->w, 30);
  EXPECT_EQ(rgba->h, 20);
  auto pixel = [&](int x, int y) {
    auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return Rgba8{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(pixel(2, 2), (Rgba8{0, 0, 255, 255}));   // background, opaque
  EXPECT_EQ(pixel(10, 10), (Rgba8{255, 0, 0, 255}));  // the sprite, left of centre
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(png);
}

TEST_F(Screenshots, FailsWithOneLineBeforeAnyFrameOrIntoAMissingFolder) {
  auto& render = Screen(10, 10);
  std::vector<std::string> errors;
  int sink = engine::log::AddSink([&](engine::log::Level level, std::string_view t) {
    if (level == engine::log::Level::Error) errors.emplace_back(t);
  });
  EXPECT_FALSE(render.SaveScreenshot((dir_ / "early.png").string()));
  Frame();
  EXPECT_FALSE(render.SaveScreenshot((dir_ / "no" / "such" / "folder" / "shot.png").string()));
  // The sink writes to the local `errors`, so it must go before that does.
  engine::log::RemoveSink(sink);
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_FALSE(fs::exists(dir_ / "early.png"));
}

TEST(ScreenshotsWithoutBackend, ReportFailure) {
  engine::log::SetEcho(false);
  engine::World world;
  auto& render = world.AddService<engine::RenderSystem>(world);
  world.Step(1.0 / 60);
  engine::Image img;
  EXPECT_FALSE(render.ReadPixels(img));
  EXPECT_FALSE(render.SaveScreenshot((fs::temp_directory_path() / "lr_render_none.png").string()));
}

}  // namespace
}  // namespace render_test
