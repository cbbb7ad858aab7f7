// A small headless scene for render tests: a world, pictures in a temp folder, a software surface.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/headless_surface.h"
#include "engine/render/render_system.h"

namespace render_test {

namespace fs = std::filesystem;
using engine::Color;
using engine::Image;
using engine::Rgba8;
using engine::Vec2;

// Table cases with a name print as it in failure messages (bring in with using render_test::PrintTo).
template <class Case>
  requires requires(const Case& c) { std::string(c.name); }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

inline std::string Svg(int w, int h, const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
         std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) + "\">" + body +
         "</svg>";
}
inline std::string Rect(int x, int y, int w, int h, const std::string& fill) {
  return "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(w) +
         "\" height=\"" + std::to_string(h) + "\" fill=\"" + fill + "\"/>";
}

inline bool Near(Rgba8 p, Rgba8 want, int tolerance = 3) {
  return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
         std::abs(p.b - want.b) <= tolerance;
}
inline std::string Str(Rgba8 p) {
  return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};
constexpr Rgba8 kYellow{255, 255, 0, 255};
constexpr Rgba8 kWhite{255, 255, 255, 255};
constexpr Rgba8 kBlack{0, 0, 0, 255};

class RenderScene : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetEcho(false);
    engine::log::ResetOnce();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    dir_ = fs::temp_directory_path() / ("lr_render_" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    world_.AddService<engine::AssetDatabase>(std::vector<fs::path>{dir_});
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // A surface of w x h pixels and a camera at `eye` seeing `orthoSize` units above and below.
  engine::RenderSystem& Screen(int w, int h, float orthoSize = 5, Vec2 eye = {}, Color background = Color::Black()) {
    std::string error;
    auto surface = engine::HeadlessSurface::Create(w, h, &error);
    EXPECT_TRUE(surface) << error;
    render_ = &world_.AddService<engine::RenderSystem>(world_, std::move(surface));
    auto* go = world_.CreateGameObject("Main Camera");
    go->transform().SetPosition({eye.x, eye.y, -10});
    camera_ = go->AddComponent<engine::Camera>();
    camera_->orthographicSize = orthoSize;
    camera_->backgroundColor = background;
    return *render_;
  }

  void WriteFile(const std::string& relative, const std::string& text) {
    fs::path p = dir_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }

  // Runs one frame and reads it back.
  Image Frame() {
    world_.Step(1.0 / 60.0);
    Image img;
    EXPECT_TRUE(render_->ReadPixels(img));
    return img;
  }

  // The image pixel (rows from the top) under a world point.
  Rgba8 AtWorld(const Image& img, Vec2 p) const {
    auto s = camera_->WorldToScreenPoint(p);
    int x = static_cast<int>(std::floor(s.x));
    int y = img.height - 1 - static_cast<int>(std::floor(s.y));
    return img.At(x, y);
  }

  // The world point at the centre of an image pixel (rows from the top).
  Vec2 PixelCentre(const Image& img, int x, int y) const {
    auto w = camera_->ScreenToWorldPoint({static_cast<float>(x) + 0.5f, static_cast<float>(img.height - y) - 0.5f, 0});
    return w.xy();
  }

  engine::GameObject* Object(const std::string& name, Vec2 pos = {}) {
    auto* go = world_.CreateGameObject(name);
    go->transform().SetPosition({pos.x, pos.y, 0});
    return go;
  }

  engine::World world_;
  fs::path dir_;
  engine::RenderSystem* render_ = nullptr;
  engine::Camera* camera_ = nullptr;
};

}  // namespace render_test
