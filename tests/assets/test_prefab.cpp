/*
 * Builds object trees from JSON prefabs and checks the result: component fields, object
 * properties, hook timing, references between objects, and prefabs placed inside other prefabs.
 * Each test writes its files into the fixture's asset folder, then loads and instantiates them in
 * the fixture's world, mostly through Build, which also fails the test when an error was reported.
 * The nested tests share one Characters/Player prefab, written by their fixture's constructor. The
 * Watcher counters are static, so the base fixture zeroes them before each test.
 */
#include "engine/assets/prefab.h"

#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "tests/assets/asset_root.h"
#include "tests/assets/test_components.h"

using namespace engine;
using namespace engine::testing;

namespace {

class PrefabTest : public ::testing::Test {
 protected:
  // Install needs both the folder and the world, which works because root and world are declared
  // before assets and members are initialised in declaration order.
  PrefabTest() : assets(Assets::Install(world, {root.dir()})) {
    RegisterTestComponents(world.types());
    // GoogleTest makes a new fixture object per test, but these statics outlive it; without the
    // reset, counts would include hooks from earlier tests.
    Watcher::awakes = Watcher::destroys = 0;
  }

  // Loads and builds `path`; fails the test on any error line.
  GameObject* Build(const std::string& path, GameObject* parent = nullptr) {
    // Loading and building add to the same list, so one check covers both steps.
    std::vector<std::string> errors;
    auto prefab = assets.LoadPrefab(path, &errors);
    // A failed load gives a null prefab and Build then returns null, which is why callers assert
    // on the result before using it.
    GameObject* go = prefab ? prefab->Instantiate(world, parent, &errors) : nullptr;
    // The streamed message is evaluated only when the expectation fails, so front() is not reached
    // on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(log.lines.empty());
    return go;
  }

  // Declaration order matters here: assets refers to world and reads from root, so both must come
  // first and, as destruction runs in reverse, both outlive it.
  AssetRoot root;
  ErrorLog log;
  World world;
  Assets& assets;
};

TEST_F(PrefabTest, FieldsOfEverySupportedTypeAreFilledByName) {
  // The Probe on the root refers to Body and Head, which are only described further down in
  // "children", so references cannot be resolved as they are read.
  root.Write("Levels/all.json", R"({
    "name": "Root",
    "components": [{
      "type": "Probe",
      "flag": true, "count": -7, "speed": 2.5, "weight": 0.125, "title": "Rooftops", "kind": 1,
      "at": [1.5, -2], "at3": [1, 2, 3], "tint": "#ff8000", "shade": [0.25, 0.5, 0.75, 0.5],
      "target": "Body/Head", "marker": "Body",
      "ids": [3, 1, 2], "points": [[0, 1], [2, 3]], "names": ["a", "b"],
      "objects": ["Body", "", "Body/Head"], "markers": ["Body/Head", "Body"]
    }],
    "children": [{
      "name": "Body", "components": [{"type": "Marker", "id": 1}],
      "children": [{"name": "Head", "components": [{"type": "Marker", "id": 2}]}]
    }]
  })");
  GameObject* go = Build("Levels/all");
  ASSERT_NE(go, nullptr);
  GameObject* body = go->FindChild("Body");
  GameObject* head = go->FindChild("Body/Head");
  ASSERT_TRUE(body && head);
  auto* p = go->GetComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->count, -7);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_DOUBLE_EQ(p->weight, 0.125);
  EXPECT_EQ(p->title, "Rooftops");
  // The JSON holds the number 1, which is the value of NodeKind::Finish.
  EXPECT_EQ(p->kind, NodeKind::Finish);
  EXPECT_EQ(p->at, Vec2(1.5f, -2));
  EXPECT_EQ(p->at3, Vec3(1, 2, 3));
  // "#ff8000" has no alpha digits: ff is 255/255 = 1, 80 is 128/255, 00 is 0, and alpha becomes 1.
  EXPECT_EQ(p->tint, Color(1, 128 / 255.0f, 0, 1));
  EXPECT_EQ(p->shade, Color(0.25f, 0.5f, 0.75f, 0.5f));
  EXPECT_EQ(p->target.get(), head);
  // A Handle<Marker> is written as the path of an object; it ends up at the Marker component on
  // that object.
  EXPECT_EQ(p->marker.get(), body->GetComponent<Marker>());
  EXPECT_EQ(p->ids, (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(p->points, (std::vector<Vec2>{{0, 1}, {2, 3}}));
  EXPECT_EQ(p->names, (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(p->objects.size(), 3u);
  EXPECT_EQ(p->objects[0].get(), body);
  // The empty path in the middle of the list means the prefab root and still takes up its own
  // slot.
  EXPECT_EQ(p->objects[1].get(), go);
  EXPECT_EQ(p->objects[2].get(), head);
  ASSERT_EQ(p->markers.size(), 2u);
  // Lists keep the order of the file, not of the tree: "Body/Head" comes first, so id 2 precedes
  // id 1.
  EXPECT_EQ(p->markers[0]->id, 2);
  EXPECT_EQ(p->markers[1]->id, 1);
}

TEST_F(PrefabTest, ObjectPropertiesAreApplied) {
  // The layer must be defined before the build, since a layer name the world does not know is an
  // error.
  world.DefineLayer("Hands", 9);
  root.Write("Levels/props.json", R"({
    "name": "Root",
    "children": [
      {"name": "Plain"},
      {"name": "Moved", "position": [1, 2], "rotation": 90, "scale": 2},
      {"name": "Deep", "position": [1, 2, -3], "scale": [2, 3]},
      {"name": "Tagged", "tag": "Platform", "layer": 8},
      {"name": "OnUi", "layer": "UI"},
      {"name": "OnHands", "layer": "Hands"},
      {"name": "Hidden", "active": false},
      {}
    ]
  })");
  GameObject* go = Build("Levels/props");
  ASSERT_NE(go, nullptr);
  struct Case {
    const char* name;
    Vec3 position;
    float rotation;
    Vec3 scale;
    const char* tag;
    int layer;
    bool active;
  };
  // Rows stand in the same order as the children in the JSON and are matched by index, so add to
  // both together. A single "scale": 2 fills all three axes, while [2, 3] leaves z at 1. The last
  // row is the empty entry {}, which gets the name "GameObject" and the default properties.
  const Case cases[] = {
      {"Plain", {0, 0, 0}, 0, {1, 1, 1}, "Untagged", 0, true},
      {"Moved", {1, 2, 0}, 90, {2, 2, 2}, "Untagged", 0, true},
      {"Deep", {1, 2, -3}, 0, {2, 3, 1}, "Untagged", 0, true},
      {"Tagged", {0, 0, 0}, 0, {1, 1, 1}, "Platform", 8, true},
      {"OnUi", {0, 0, 0}, 0, {1, 1, 1}, "Untagged", layers::kUI, true},
      {"OnHands", {0, 0, 0}, 0, {1, 1, 1}, "Untagged", 9, true},
      {"Hidden", {0, 0, 0}, 0, {1, 1, 1}, "Untagged", 0, false},
      {"GameObject", {0, 0, 0}, 0, {1, 1, 1}, "Untagged", 0, true},
  };
  // Stops here on a wrong count, because the loop below uses each child without a null check.
  ASSERT_EQ(go->childCount(), static_cast<int>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    GameObject* child = go->GetChild(static_cast<int>(i));
    EXPECT_EQ(child->name(), c.name);
    EXPECT_EQ(child->transform().localPosition(), c.position);
    EXPECT_FLOAT_EQ(child->transform().localRotation(), c.rotation);
    EXPECT_EQ(child->transform().localScale(), c.scale);
    EXPECT_EQ(child->tag(), c.tag);
    EXPECT_EQ(child->layer(), c.layer);
    EXPECT_EQ(child->activeSelf(), c.active);
    // The root is active, so each child's state in the hierarchy equals its own flag.
    EXPECT_EQ(child->activeInHierarchy(), c.active);
  }
}

TEST_F(PrefabTest, RootWithoutANameIsNamedAfterItsFile) {
  root.Write("Popups/PopupWin.json", R"({"children": [{"name": "btnNext"}]})");
  GameObject* go = Build("Popups/PopupWin");
  ASSERT_NE(go, nullptr);
  // The name is the last part of the path without folder or extension: "Popups/PopupWin" gives
  // "PopupWin". The nested entry {} in the test above gets "GameObject" instead.
  EXPECT_EQ(go->name(), "PopupWin");
  EXPECT_EQ(world.FindBySuffix("PopupWin/btnNext"), go->GetChild(0));
}

TEST_F(PrefabTest, AwakeAndOnEnableSeeFieldsAndReferencesAlreadySet) {
  // The watcher refers to an object that comes after it in the file.
  root.Write("Levels/awake.json", R"({
    "name": "Level",
    "components": [{"type": "Watcher", "speed": 4.5, "marker": "Later"}],
    "children": [{"name": "Later", "components": [{"type": "Marker", "id": 42}]}]
  })");
  GameObject* go = Build("Levels/awake");
  ASSERT_NE(go, nullptr);
  auto* w = go->GetComponent<Watcher>();
  EXPECT_EQ(Watcher::awakes, 1);
  EXPECT_FLOAT_EQ(w->speedInAwake, 4.5f);
  // The id 42 comes from a child listed after the watcher, so the whole tree must exist and its
  // references be set before the first Awake runs.
  EXPECT_EQ(w->markerIdInAwake, 42);
  EXPECT_TRUE(w->markerSetInEnable);
}

TEST_F(PrefabTest, InactiveRootWakesOnlyWhenActivated) {
  root.Write("Effects/FxBroken.json", R"({"active": false, "components": [{"type": "Watcher", "speed": 1}]})");
  GameObject* go = Build("Effects/FxBroken");
  ASSERT_NE(go, nullptr);
  // The build itself succeeded, but no Awake may run while the root is inactive.
  EXPECT_EQ(Watcher::awakes, 0);
  go->SetActive(true);
  // Activation is what runs the delayed Awake, and the next check shows that the speed from the
  // file is already there by then.
  EXPECT_EQ(Watcher::awakes, 1);
  EXPECT_FLOAT_EQ(go->GetComponent<Watcher>()->speedInAwake, 1);
}

TEST_F(PrefabTest, DisabledComponentWakesButIsNotEnabled) {
  // The marker path "" means the root, whose Marker is listed after the Watcher. Resolving it
  // therefore needs all components of the object to be created first.
  root.Write("Levels/off.json",
             R"({"components": [{"type": "Watcher", "enabled": false, "marker": ""}, {"type": "Marker"}]})");
  GameObject* go = Build("Levels/off");
  ASSERT_NE(go, nullptr);
  auto* w = go->GetComponent<Watcher>();
  EXPECT_FALSE(w->enabled());
  // Awake depends on the object being active, not on the component being enabled, so it has run
  // once while OnEnable has not.
  EXPECT_EQ(Watcher::awakes, 1);
  EXPECT_FALSE(w->markerSetInEnable);
  // Enabling runs OnEnable, which now finds the marker that was set during the build.
  w->SetEnabled(true);
  EXPECT_TRUE(w->markerSetInEnable);
}

TEST_F(PrefabTest, InstantiatedUnderAParentReferencesStayInsideThePrefab) {
  root.Write("Levels/level_3.json", R"({
    "name": "Level",
    "components": [{"type": "Probe", "target": ".", "marker": "Body", "objects": ["", "Body/Head"],
                    "markers": ["Body"]}],
    "children": [{"name": "Body", "position": [0, -1], "components": [{"type": "Marker", "id": 5}],
                  "children": [{"name": "Head"}]}]
  })");
  GameObject* controller = world.CreateGameObject("GameController");
  // The offset makes local and world positions differ: the level stays at local (0, 0, 0), while
  // Body lands at (10 + 0, 0 - 1, 0) = (10, -1, 0).
  controller->transform().SetLocalPosition({10, 0, 0});
  GameObject* level = Build("Levels/level_3", controller);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->parent(), controller);
  EXPECT_EQ(level->transform().localPosition(), Vec3(0, 0, 0));
  EXPECT_EQ(level->FindChild("Body")->transform().position(), Vec3(10, -1, 0));
  // The path "." means the prefab's own root, even when that root hangs under another object.
  EXPECT_EQ(level->GetComponent<Probe>()->target.get(), level);

  // A copy made by the world points inside the copy, not back into the original.
  GameObject* copy = world.Instantiate(level);
  ASSERT_NE(copy, nullptr);
  auto* p = copy->GetComponent<Probe>();
  GameObject* copyBody = copy->FindChild("Body");
  // Comparing with copy matters because the original is still alive: a handle that was not
  // remapped would be non-null and yet point at the wrong tree.
  EXPECT_EQ(p->target.get(), copy);
  EXPECT_EQ(p->marker.get(), copyBody->GetComponent<Marker>());
  // The field value is copied along with the component, so the new Marker also has id 5.
  EXPECT_EQ(p->marker->id, 5);
  ASSERT_EQ(p->objects.size(), 2u);
  EXPECT_EQ(p->objects[0].get(), copy);
  EXPECT_EQ(p->objects[1].get(), copy->FindChild("Body/Head"));
  ASSERT_EQ(p->markers.size(), 1u);
  EXPECT_EQ(p->markers[0].get(), copyBody->GetComponent<Marker>());
}

TEST_F(PrefabTest, EachInstantiateBuildsAFreshTree) {
  root.Write("Traps/Saw.json", R"({"components": [{"type": "Probe", "target": ""}]})");
  auto prefab = assets.LoadPrefab("Traps/Saw");
  ASSERT_NE(prefab, nullptr);
  // One loaded prefab is instantiated twice; each tree must resolve its "" reference to its own
  // root instead of sharing a result with the other.
  GameObject* a = prefab->Instantiate(world);
  GameObject* b = prefab->Instantiate(world);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->GetComponent<Probe>()->target.get(), a);
  EXPECT_EQ(b->GetComponent<Probe>()->target.get(), b);
}

// The base constructor runs first, so root already exists when this one writes the player file
// that the tests below place.
class NestedPrefabTest : public PrefabTest {
 protected:
  NestedPrefabTest() {
    // Its own reference (Probe.target) points at the left hand.
    root.Write("Characters/Player.json", R"({
      "name": "Player",
      "components": [{"type": "Probe", "target": "Body/HandLeft", "speed": 1}],
      "children": [{"name": "Body", "children": [
        {"name": "HandLeft", "components": [{"type": "Marker", "id": 1}]},
        {"name": "HandRight", "components": [{"type": "Marker", "id": 2}]}
      ]}]
    })");
  }
};

TEST_F(NestedPrefabTest, InstancesTakeOverridesAndOuterReferencesGoThroughThem) {
  // Override keys use the names in the placed prefab ("Body/HandLeft"), while the level's own
  // references use the names after overrides ("Hero/Body/Grip"). The key "" stands for the
  // instance's root, and "children" next to "prefab" adds objects to that root.
  root.Write("Levels/level_1.json", R"({
    "name": "Level",
    "components": [{"type": "Probe", "target": "Hero/Body/Grip",
                    "markers": ["Hero/Body/HandRight", "Spare/Body/HandLeft"]}],
    "children": [
      {"prefab": "Characters/Player", "name": "Hero", "position": [1, 2],
       "overrides": {
         "Body/HandLeft": {"name": "Grip", "Marker": {"id": 7}},
         "": {"Probe": {"speed": 3}}
       },
       "children": [{"name": "Hat"}]},
      {"prefab": "Characters/Player", "name": "Spare", "active": false},
      {"prefab": "Characters/Player"}
    ]
  })");
  GameObject* level = Build("Levels/level_1");
  ASSERT_NE(level, nullptr);
  GameObject* hero = level->FindChild("Hero");
  GameObject* spare = level->FindChild("Spare");
  ASSERT_TRUE(hero && spare);
  // The third entry gives no name, so it keeps the one from the prefab's root.
  EXPECT_EQ(level->GetChild(2)->name(), "Player");

  GameObject* grip = hero->FindChild("Body/Grip");
  ASSERT_NE(grip, nullptr);
  // The override renamed the hand in place, so nothing is left under the old name.
  EXPECT_EQ(hero->FindChild("Body/HandLeft"), nullptr);
  EXPECT_EQ(grip->GetComponent<Marker>()->id, 7);
  EXPECT_EQ(hero->transform().localPosition(), Vec3(1, 2, 0));
  EXPECT_NE(hero->FindChild("Hat"), nullptr);
  auto* heroProbe = hero->GetComponent<Probe>();
  // The override's 3 replaces the 1 from the player file. The target is not overridden and keeps
  // its reference.
  EXPECT_FLOAT_EQ(heroProbe->speed, 3);
  EXPECT_EQ(heroProbe->target.get(), grip);  // the instance's own reference survives the rename

  EXPECT_FALSE(spare->activeSelf());
  EXPECT_FLOAT_EQ(spare->GetComponent<Probe>()->speed, 1);
  // An inactive instance is built just as fully: its reference leads to its own left hand, not to
  // the one under Hero.
  EXPECT_EQ(spare->GetComponent<Probe>()->target.get(), spare->FindChild("Body/HandLeft"));
  EXPECT_EQ(spare->FindChild("Body/HandLeft")->GetComponent<Marker>()->id, 1);

  auto* levelProbe = level->GetComponent<Probe>();
  EXPECT_EQ(levelProbe->target.get(), grip);
  ASSERT_EQ(levelProbe->markers.size(), 2u);
  // The two entries cross into different instances of the same prefab, so each must be looked up
  // in the tree of the instance it names.
  EXPECT_EQ(levelProbe->markers[0].get(), hero->FindChild("Body/HandRight")->GetComponent<Marker>());
  EXPECT_EQ(levelProbe->markers[1].get(), spare->FindChild("Body/HandLeft")->GetComponent<Marker>());

  // Overrides changed the instances only, never the placed prefab.
  GameObject* alone = Build("Characters/Player");
  ASSERT_NE(alone, nullptr);
  EXPECT_FLOAT_EQ(alone->GetComponent<Probe>()->speed, 1);
  EXPECT_EQ(alone->FindChild("Body/HandLeft")->GetComponent<Marker>()->id, 1);
}

TEST_F(NestedPrefabTest, NestingGoesMoreThanOneLevelDeep) {
  // Board places Player, and the level places Board, so the hand sits two prefabs below the level.
  root.Write("Levels/Board.json", R"({"name": "Board", "children": [{"prefab": "Characters/Player"}]})");
  root.Write("Levels/level_2.json", R"({
    "name": "Level",
    "components": [{"type": "Watcher", "marker": "Board/Player/Body/HandRight"}],
    "children": [{"prefab": "Levels/Board",
                  "overrides": {"Player/Body/HandRight": {"Marker": {"id": 9}}}}]
  })");
  GameObject* level = Build("Levels/level_2");
  ASSERT_NE(level, nullptr);
  // HandRight has id 2 in the player file. Seeing 9 inside Awake shows that an override reaches
  // through the inner prefab and is applied before hooks run.
  EXPECT_EQ(level->GetComponent<Watcher>()->markerIdInAwake, 9);
}

TEST_F(NestedPrefabTest, ARootThatPlacesAPrefabMakesAVariant) {
  root.Write("Characters/PlayerBig.json",
             R"({"prefab": "Characters/Player", "scale": 2, "overrides": {"": {"Probe": {"speed": 5}}}})");
  GameObject* go = Build("Characters/PlayerBig");
  ASSERT_NE(go, nullptr);
  // The placed prefab's name wins over the file name, so this is "Player" and not "PlayerBig".
  EXPECT_EQ(go->name(), "Player");
  EXPECT_EQ(go->transform().localScale(), Vec3(2, 2, 2));
  EXPECT_FLOAT_EQ(go->GetComponent<Probe>()->speed, 5);
  // The variant's root is the player itself, with no extra object around it, so the path starts at
  // Body.
  EXPECT_EQ(go->GetComponent<Probe>()->target.get(), go->FindChild("Body/HandLeft"));
}

TEST_F(NestedPrefabTest, TheLastOverrideOfAReferenceListWins) {
  // "" and "." both name the instance root: the second list replaces the first one's storage.
  root.Write("Levels/level_4.json", R"({
    "name": "Level",
    "children": [{"prefab": "Characters/Player", "overrides": {
      "": {"Probe": {"objects": ["Player/Body"]}},
      ".": {"Probe": {"objects": ["Player", "Player/Body/HandLeft", "Player/Body/HandRight", "", "Player/Body"]}}
    }}]
  })");
  GameObject* level = Build("Levels/level_4");
  ASSERT_NE(level, nullptr);
  GameObject* player = level->FindChild("Player");
  const auto& objects = player->GetComponent<Probe>()->objects;
  // Five entries, not 1 + 5 = 6: the second list replaces the first instead of being added to it.
  ASSERT_EQ(objects.size(), 5u);
  EXPECT_EQ(objects[0].get(), player);
  EXPECT_EQ(objects[1].get(), player->FindChild("Body/HandLeft"));
  EXPECT_EQ(objects[2].get(), player->FindChild("Body/HandRight"));
  // Reference paths inside an override start at the root of the file that holds the override. Here
  // "" is therefore the level, though the same "" used as an override key means the player.
  EXPECT_EQ(objects[3].get(), level);
  EXPECT_EQ(objects[4].get(), player->FindChild("Body"));
}

}  // namespace
