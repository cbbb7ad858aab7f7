#include "app/screen_mapping.h"

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_tree.h"

namespace app {

std::optional<engine::Vec2> WorldToScreen(engine::World& world, engine::Vec2 p, std::string& error) {
  auto* cam = engine::Camera::Main(world);
  if (!cam) {
    error = "no camera to map world coordinates to the screen (use \"space\":\"screen\")";
    return std::nullopt;
  }
  return cam->WorldToScreenPoint({p.x, p.y, 0}).xy();
}

std::optional<engine::Vec2> ScreenCentreOf(engine::World& world, engine::GameObject* go, std::string& error) {
  // A UI element is tapped at the centre of its rectangle; anything else where it stands.
  if (auto c = engine::ui::ScreenCentre(go)) return c;
  return WorldToScreen(world, go->transform().position().xy(), error);
}

}  // namespace app
