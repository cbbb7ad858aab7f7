// A small UI scene: a world with input, the event system and a render system sized like a
// phone screen (without a backend unless a test asks for pixels), stepped at 60 frames a second.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/headless_surface.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace ui_test {

using engine::Color;
using engine::GameObject;
using engine::Rect;
using engine::Vec2;
namespace ui = engine::ui;

class UiScene : public ::testing::Test {
 protected:
  UiScene() {
    engine::log::SetEcho(false);
    engine::log::ResetOnce();
  }

  // The screen: `w` x `h` pixels; with `pixels`, a software surface to read frames back from.
  void Screen(int w, int h, bool pixels = false) {
    std::unique_ptr<engine::RenderBackend> backend;
    if (pixels) {
      std::string error;
      auto surface = engine::HeadlessSurface::Create(w, h, &error);
      ASSERT_TRUE(surface) << error;
      backend = std::move(surface);
    }
    render = &world.AddService<engine::RenderSystem>(world, std::move(backend));
    render->SetScreenSize(w, h);
  }

  // A root canvas; with a reference resolution, a CanvasScaler too.
  ui::Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0, Vec2 reference = {}, float match = 0) {
    GameObject* go = world.CreateGameObject(name);
    if (reference.x > 0) {
      auto* scaler = go->AddComponent<ui::CanvasScaler>();
      scaler->referenceResolution = reference;
      scaler->matchWidthOrHeight = match;
    }
    auto* canvas = go->AddComponent<ui::Canvas>();
    canvas->sortingOrder = sortingOrder;
    return canvas;
  }

  // An element pinned at the parent's centre (or stretched by `anchorMin`/`anchorMax`).
  ui::RectTransform* Element(const std::string& name, GameObject* parent, Vec2 position, Vec2 size,
                             Vec2 anchorMin = {0.5f, 0.5f}, Vec2 anchorMax = {0.5f, 0.5f},
                             Vec2 pivot = {0.5f, 0.5f}) {
    GameObject* go = world.CreateGameObject(name, parent);
    auto* rt = go->AddComponent<ui::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(position);
    return rt;
  }

  // An element with a plain-colour image that stops touches.
  ui::Image* Panel(const std::string& name, GameObject* parent, Vec2 position, Vec2 size, Color color = Color::White()) {
    auto* image = Element(name, parent, position, size)->gameObject()->AddComponent<ui::Image>();
    image->color = color;
    return image;
  }

  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) world.Step(1.0 / 60.0);
  }
  // A tap: press in one frame, release in the next.
  void Tap(Vec2 screen) {
    input.Press(screen);
    Frames();
    input.Release(screen);
    Frames();
  }
  // A drag over `frames` frames of even steps, released on the last point.
  void Drag(Vec2 from, Vec2 to, int frames) {
    input.Press(from);
    Frames();
    for (int i = 1; i <= frames; ++i) {
      input.Move(Vec2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(frames)));
      Frames();
    }
    input.Release(to);
    Frames();
  }

  engine::World world;
  engine::Input& input = world.AddService<engine::Input>();
  ui::EventSystem& events = world.AddService<ui::EventSystem>(world);
  engine::RenderSystem* render = nullptr;
};

// A folder of assets written by the test itself, removed afterwards.
class TempAssets {
 public:
  TempAssets() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = std::filesystem::temp_directory_path() / ("lr_ui_" + std::to_string(getpid()) + "_" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~TempAssets() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  void Write(const std::string& relative, const std::string& text) const {
    auto file = dir_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

 private:
  std::filesystem::path dir_;
};

inline ::testing::AssertionResult RectNear(const Rect& got, const Rect& want, float tolerance = 1e-3f) {
  if (std::abs(got.x - want.x) <= tolerance && std::abs(got.y - want.y) <= tolerance &&
      std::abs(got.width - want.width) <= tolerance && std::abs(got.height - want.height) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rect (" << got.x << ", " << got.y << ", " << got.width << " x "
                                       << got.height << "), want (" << want.x << ", " << want.y << ", "
                                       << want.width << " x " << want.height << ")";
}

}  // namespace ui_test
