// What the level checker knows of the level elements: for every trap, hazard, mover and feature a
// level holds, the fields it cannot work without, the animations it plays, and the lists it must
// be in for the win and lose sequences to reach it.
#pragma once

#include <functional>
#include <string>

namespace engine {
class GameObject;
class SkeletonComponent;
class World;
}  // namespace engine

class Level;

namespace level_check {

struct ElementReport {
  // One problem: the object, the field ("Type.field") and what is wrong.
  std::function<void(const engine::GameObject*, const std::string&, const std::string&)> add;
  // The animation `name` must be in the skeleton `s` plays (a missing skeleton is reported elsewhere).
  std::function<void(const engine::SkeletonComponent*, const std::string&, const std::string&)> needAnimation;
};

void CheckElements(engine::World& world, Level& level, const ElementReport& report);

}  // namespace level_check
