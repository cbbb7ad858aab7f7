// Absurd numbers, deep trees and prefabs that multiply each other are refused at load with one
// line each, before physics, the picture cache or the stack can meet them.
#include <gtest/gtest.h>

#include <map>

#include "engine/assets/assets.h"
#include "engine/assets/prefab_limits.h"
#include "tests/assets/asset_root.h"
#include "tests/assets/test_components.h"

using namespace engine;
using namespace engine::testing;

namespace {

// Field names as the game's shapes, movers and sprites have them.
struct Shape : Component {
  // The defaults are above 0, so a Shape that leaves out size and radius, such as the one in
  // Parts/Box, is accepted.
  Vec2 size{1, 1};
  float radius = 1;
  Vec2 offset;
  // May be negative, unlike size and radius: -0.45 loads, while -1e20 is refused for its
  // magnitude.
  float amplitude = 0;
  float period = 1;
  std::vector<Vec2> waypoints;
};

void Register(TypeRegistry& types) {
  RegisterTestComponents(types);
  types.Register<Shape>("Shape")
      .Field("size", &Shape::size)
      .Field("radius", &Shape::radius)
      .Field("offset", &Shape::offset)
      .Field("amplitude", &Shape::amplitude)
      .Field("period", &Shape::period)
      .Field("waypoints", &Shape::waypoints);
}

// A world with the test components and an asset folder holding `files`.
using Files = std::map<std::string, std::string>;

// Members are built before the constructor body runs, so the folder, the world and the log all
// exist when the files are written and the assets installed.
struct Scene {
  explicit Scene(const Files& files) {
    for (const auto& [file, text] : files) root.Write(file, text);
    // Registration belongs to one world, so each Scene has to do it for its own.
    Register(world.types());
    assets = &Assets::Install(world, {root.dir()});
  }
  AssetRoot root;
  World world;
  // Points at the object returned by Install and is not deleted here. It is a pointer because it
  // can only be set in the constructor body, after the files are written.
  Assets* assets = nullptr;
  ErrorLog log;
};

// Each row has a single error, so the test also proves that one bad number is not reported twice.
struct Case {
  const char* label;
  const char* level;  // the text of Levels/bad.json
  const char* error;
};

// Three kinds of limit appear here. 1e400 does not fit a double (largest about 1.8e308) and 1e39
// does not fit a float (about 3.4e38); both read "number out of range". 10001 fits a float but
// lies outside -10000 to 10000. A size or radius must also be above 0. A child without a name is
// reported as GameObject, and an override is reported at the object it changes, in the file that
// holds it.
const Case kCases[] = {
    {"number beyond the double range in a property", R"({"name": "Level", "position": [1e400, 0]})",
     "Levels/bad.json: Level: position: number out of range"},
    {"number beyond the double range deep in a field",
     R"({"name": "Level", "children": [{"name": "Mover", "components": [{"type": "Shape", "amplitude": -1e400}]}]})",
     "Levels/bad.json: Level/Mover: Shape.amplitude: number out of range"},
    {"number beyond the double range in an unnamed child",
     R"({"name": "Level", "children": [{"name": "A"}, {"scale": [1, 2e999]}]})",
     "Levels/bad.json: Level/GameObject: scale: number out of range"},
    {"position beyond the float range", R"({"name": "Level", "position": [1e39, 0]})",
     "Levels/bad.json: Level: position: number out of range"},
    {"rotation beyond the float range", R"({"name": "Level", "rotation": -1e300})",
     "Levels/bad.json: Level: rotation: number out of range"},
    {"position far outside the world", R"({"name": "Level", "children": [{"name": "Node", "position": [0, 10001]}]})",
     "Levels/bad.json: Level/Node: position: expected a number from -10000 to 10000"},
    {"sprite scale huge", R"({"name": "Level", "scale": 1e19})",
     "Levels/bad.json: Level: scale: expected a number from -10000 to 10000"},
    {"collider far too wide", R"({"name": "Level", "components": [{"type": "Shape", "size": [1e20, 1]}]})",
     "Levels/bad.json: Level: Shape.size: expected a number from -10000 to 10000"},
    {"collider with no inside", R"({"name": "Level", "components": [{"type": "Shape", "size": [2, 0]}]})",
     "Levels/bad.json: Level: Shape.size: expected a size above 0"},
    {"negative radius", R"({"name": "Level", "components": [{"type": "Shape", "radius": -1}]})",
     "Levels/bad.json: Level: Shape.radius: expected a size above 0"},
    {"mover amplitude huge", R"({"name": "Level", "components": [{"type": "Shape", "amplitude": -1e20}]})",
     "Levels/bad.json: Level: Shape.amplitude: expected a number from -10000 to 10000"},
    {"a path point far away", R"({"name": "Level", "components": [{"type": "Shape", "waypoints": [[0, 0], [3e4, 0]]}]})",
     "Levels/bad.json: Level: Shape.waypoints: expected a number from -10000 to 10000"},
    {"any float field beyond the float range", R"({"name": "Level", "components": [{"type": "Probe", "speed": 1e39}]})",
     "Levels/bad.json: Level: Probe.speed: number out of range"},
    {"override with a huge value",
     R"({"name": "Level", "children": [{"prefab": "Parts/Box", "overrides": {".": {"Shape": {"offset": [5e5, 0]}}}}]})",
     "Levels/bad.json: Level/Box: Shape.offset: expected a number from -10000 to 10000"},
};

TEST(PrefabLimits, AbsurdNumbersAreRefusedNamingTheirField) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    // Parts/Box is written for every row, though only the override row places it.
    Scene scene(Files{{"Levels/bad.json", c.level},
                 {"Parts/Box.json", R"({"name": "Box", "components": [{"type": "Shape"}]})"}});
    std::vector<std::string> errors;
    // The refusal has to come from the load, so nothing is instantiated in this test.
    EXPECT_EQ(scene.assets->LoadPrefab("Levels/bad", &errors), nullptr);
    EXPECT_EQ(errors, std::vector<std::string>{c.error});
  }
}

TEST(PrefabLimits, ValuesAtTheEdgeOfTheWorldStillLoad) {
  // The limits are inclusive: -10000 and 10000 both load. Rotation and period take 1e6, so the
  // range for positions does not apply to them, and a scale of -1 is allowed because only size and
  // radius must be above 0.
  Scene scene(Files{{"Levels/edge.json", R"({"name": "Level", "position": [-10000, 10000], "scale": [-1, 1],
    "rotation": 1e6,
    "components": [{"type": "Shape", "size": [1e-3, 1e4], "offset": [0, -1e4], "amplitude": -0.45, "period": 1e6}]})"}});
  auto prefab = scene.assets->LoadPrefab("Levels/edge");
  ASSERT_NE(prefab, nullptr);
  GameObject* go = prefab->Instantiate(scene.world);
  ASSERT_NE(go, nullptr);
  EXPECT_FLOAT_EQ(go->GetComponent<Shape>()->size.y, 1e4f);
  EXPECT_TRUE(scene.log.lines.empty());
}

// {"name": "Level", "children": [{"children": [ ... ]}]} with `levels` objects in one chain.
std::string Chain(int levels) {
  std::string text;
  // Leaves every object open. Chain(2) gives {"name": "Level", "children": [{"name": "L" after
  // this loop; the next loop adds }] once and the return adds the last brace.
  for (int i = 0; i < levels; ++i) text += i == 0 ? R"({"name": "Level")" : R"(, "children": [{"name": "L")";
  // Starts at 1 because the root is not inside an array. At least one level is needed: with 0 the
  // text would be a lone closing brace.
  for (int i = 1; i < levels; ++i) text += "}]";
  return text + "}";
}

TEST(PrefabLimits, TreesDeeperThanTheLimitAreRefusedWithoutExhaustingTheStack) {
  struct DepthCase {
    int levels;
    bool loads;
  };
  // Tests both sides of the boundary, then a chain so long that the refusal has to come before
  // recursion gets that deep.
  for (DepthCase c : {DepthCase{kMaxPrefabDepth, true}, {kMaxPrefabDepth + 1, false}, {8000, false}}) {
    SCOPED_TRACE(c.levels);
    Scene scene(Files{{"Levels/deep.json", Chain(c.levels)}});
    std::vector<std::string> errors;
    auto prefab = scene.assets->LoadPrefab("Levels/deep", &errors);
    EXPECT_EQ(prefab != nullptr, c.loads);
    if (!c.loads) {
      // One line for the whole chain, even at 8000 levels, where thousands of objects lie below
      // the limit.
      ASSERT_EQ(errors.size(), 1u);
      // The depth is written out as 64 here, while the cases above take theirs from
      // kMaxPrefabDepth.
      EXPECT_NE(errors[0].find("children: objects nested more than 64 deep"), std::string::npos) << errors[0];
    }
  }
}

TEST(PrefabLimits, PrefabsPlacingEachOtherAreCountedAsTheyWouldBeBuilt) {
  // Each file places the next one three times: 3^n objects for n files, never built.
  Files files;
  // Files p0 to p22 make 22 steps of placing, so the last level alone would hold 3^22, about 31
  // billion objects. The running total 1 + 3 + 9 + ... passes 20000 at the ninth step (29524),
  // well before the depth limit of 64.
  constexpr int kFiles = 23;
  for (int i = 0; i < kFiles; ++i) {
    std::string next = "Parts/p" + std::to_string(i + 1);
    // The last file is a plain leaf; if it placed a next prefab too, the load would meet a missing
    // file.
    files["Parts/p" + std::to_string(i) + ".json"] =
        i + 1 == kFiles ? std::string(R"({"name": "Leaf"})")
                        : R"({"children": [{"prefab": ")" + next + R"("}, {"prefab": ")" + next + R"("}, {"prefab": ")" +
                              next + R"("}]})";
  }
  Scene scene(files);
  std::vector<std::string> errors;
  EXPECT_EQ(scene.assets->LoadPrefab("Parts/p0", &errors), nullptr);
  // The count must stop at the first excess, as going on would take far too long and could repeat
  // the line.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(": prefab: more than 20000 objects in one load"), std::string::npos) << errors[0];
  EXPECT_TRUE(scene.world.roots().empty());

  // Within the limit the same kind of tree loads and builds every object.
  Scene small(Files{{"Parts/a.json", R"({"children": [{"prefab": "Parts/b"}, {"prefab": "Parts/b"}]})"},
               {"Parts/b.json", R"({"children": [{"name": "x"}, {"name": "y"}]})"}});
  // Seven objects in all: the root, two placed copies of b, and two children in each copy.
  auto prefab = small.assets->LoadPrefab("Parts/a");
  ASSERT_NE(prefab, nullptr);
  GameObject* go = prefab->Instantiate(small.world);
  ASSERT_NE(go, nullptr);
  // Counts direct children only, which are the two copies of b.
  EXPECT_EQ(go->childCount(), 2);
}

}  // namespace
