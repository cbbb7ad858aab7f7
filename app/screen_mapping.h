// Where things are on screen, for the script: world points through the main camera, and the
// centre of a named object (a UI element's rectangle, or a world object's position).
#pragma once

#include <optional>
#include <string>

#include "engine/core/math.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace app {

std::optional<engine::Vec2> WorldToScreen(engine::World& world, engine::Vec2 p, std::string& error);
std::optional<engine::Vec2> ScreenCentreOf(engine::World& world, engine::GameObject* go, std::string& error);

}  // namespace app
