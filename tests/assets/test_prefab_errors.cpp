// Every problem in a prefab is one line "file: object path: field: what is wrong"; all of a load
// are reported, and a failed build leaves nothing behind.
#include <gtest/gtest.h>

#include <map>

#include "engine/assets/assets.h"
#include "tests/assets/asset_root.h"
#include "tests/assets/test_components.h"

using namespace engine;
using namespace engine::testing;

namespace {

// Only HandLeft carries a Marker. The override cases rely on Body having no component at all, so
// adding one there would change the errors they expect.
constexpr const char* kPlayer = R"({
  "name": "Player",
  "children": [{"name": "Body", "children": [{"name": "HandLeft", "components": [{"type": "Marker"}]}]}]
})";

// One row of the table: the files to write and the complete list of lines they must produce. A row
// does not say whether loading or building reports them; the test accepts either step.
struct Case {
  const char* label;
  std::map<std::string, std::string> files;  // "Levels/bad.json" is the one loaded
  // Compared as a whole, so the order, the number of lines and the exact wording all count.
  std::vector<std::string> errors;
};

const Case kCases[] = {
    // --- found while reading the files ---
    {"malformed JSON",
     {{"Levels/bad.json", "{\n  \"name\": \"Level\"\n  \"tag\": \"x\"\n}"}},
     {"Levels/bad.json: line 3, column 7: syntax error while parsing object - unexpected string literal; "
      "expected '}'"}},
    {"empty file", {{"Levels/bad.json", ""}},
     {"Levels/bad.json: line 1, column 1: syntax error while parsing value - unexpected end of input; "
      "expected '[', '{', or a literal"}},
    {"root not an object", {{"Levels/bad.json", "[1, 2]"}},
     {"Levels/bad.json: expected a JSON object (the root object entry)"}},
    {"object properties of the wrong shape",
     {{"Levels/bad.json", R"({"name": "Level", "postion": [1, 2], "position": [1], "scale": "big", "layer": 40,
                               "active": "yes", "children": {"a": 1}, "components": [{"speed": 1}, 3, {"type": "Probe", "enabled": 1}]})"}},
     {"Levels/bad.json: Level: postion: unknown property",
      "Levels/bad.json: Level: position: expected [x, y] or [x, y, z]",
      "Levels/bad.json: Level: scale: expected a number, [x, y] or [x, y, z]",
      "Levels/bad.json: Level: layer: expected a layer number 0-31 or a layer name",
      "Levels/bad.json: Level: active: expected true or false",
      "Levels/bad.json: Level: children: expected an array of objects",
      "Levels/bad.json: Level: components[0]: expected \"type\": the component type name",
      "Levels/bad.json: Level: components[1]: expected an object with a \"type\"",
      "Levels/bad.json: Level: Probe.enabled: expected true or false"}},
    {"control characters in names and keys stay escaped on the one line",
     {{"Levels/bad.json", R"({"name": "Le\nvel", "chi\u001bldren\r": 1, "children": [{"prefab": "No\nWhere"}]})"}},
     {"Levels/bad.json: Le\\nvel: chi\\x1bldren\\r: unknown property",
      "Levels/bad.json: Le\\nvel/No\\nWhere: prefab: no prefab \"No\\nWhere\""}},
    {"overrides on an object that places no prefab",
     {{"Levels/bad.json", R"({"name": "Level", "children": [{"name": "X", "overrides": {}}]})"}},
     {"Levels/bad.json: Level/X: overrides: only an entry that places a prefab can have overrides"}},
    {"nested prefab missing",
     {{"Levels/bad.json", R"({"name": "Level", "children": [{"prefab": "Characters/Nobody", "name": "Hero"}]})"}},
     {"Levels/bad.json: Level/Hero: prefab: no prefab \"Characters/Nobody\""}},
    {"nested prefab outside the asset folder",
     {{"Levels/bad.json", R"({"name": "Level", "children": [{"prefab": "../secret"}]})"}},
     {"Levels/bad.json: Level/secret: prefab: \"../secret\" is not an asset path (absolute, or climbing out with "
      "\"..\")"}},
    {"nested prefab broken: its own file is named, once",
     {{"Levels/bad.json", R"({"name": "Level", "children": [{"prefab": "Characters/Broken"},
                                                              {"prefab": "Characters/Broken"}]})"},
      {"Characters/Broken.json", R"({"tag": 5})"}},
     {"Characters/Broken.json: Broken: tag: expected a string"}},
    {"nested prefabs in a cycle",
     {{"Levels/bad.json", R"({"name": "Level", "children": [{"prefab": "Characters/A"}]})"},
      {"Characters/A.json", R"({"name": "A", "children": [{"prefab": "Levels/bad", "name": "Inner"}]})"}},
     {"Characters/A.json: A/Inner: prefab: nested prefabs form a cycle: Levels/bad.json -> Characters/A.json -> "
      "Levels/bad.json"}},
    {"prefab placing itself",
     {{"Levels/bad.json", R"({"name": "Level", "children": [{"prefab": "Levels/bad.json", "name": "Again"}]})"}},
     {"Levels/bad.json: Level/Again: prefab: nested prefabs form a cycle: Levels/bad.json -> Levels/bad.json"}},
    {"bad override entries",
     {{"Levels/bad.json", R"({"name": "Level", "children": [{"prefab": "Characters/Player", "overrides": {
         "/Body": {}, "Body": 3, "Body/HandLeft": {"children": [], "Marker": 1}}}]})"},
      {"Characters/Player.json", kPlayer}},
     {"Levels/bad.json: Level/Player: overrides: \"/Body\": a path inside the instance cannot start with \"/\"",
      "Levels/bad.json: Level/Player: overrides: \"Body\": expected an object of properties and components",
      "Levels/bad.json: Level/Player/Body/HandLeft: children: cannot be overridden",
      "Levels/bad.json: Level/Player/Body/HandLeft: Marker: expected an object of fields"}},

    // --- found while building ---
    {"unknown component type",
     {{"Levels/bad.json", R"({"name": "Level", "components": [{"type": "Nope"}]})"}},
     {"Levels/bad.json: Level: Nope: unknown component type"}},
    {"unknown field and wrong type deep in the tree",
     {{"Levels/bad.json", R"({"name": "Level", "children": [{"name": "Nodes", "children": [
         {"name": "Node3", "components": [{"type": "Probe", "sped": 1, "speed": "fast"}]}]}]})"}},
     {"Levels/bad.json: Level/Nodes/Node3: Probe.sped: unknown field",
      "Levels/bad.json: Level/Nodes/Node3: Probe.speed: expected a number"}},
    {"values of the wrong type",
     {{"Levels/bad.json", R"({"name": "Level", "components": [{"type": "Probe",
         "flag": "yes", "count": 1.5, "title": 3, "at": [1], "at3": [1, "2"], "tint": "#12", "shade": [1, 1],
         "target": 5, "ids": "1, 2", "points": [[0, 0], [1]], "kind": "Finish"}]})"}},
     {"Levels/bad.json: Level: Probe.flag: expected true or false",
      "Levels/bad.json: Level: Probe.count: expected a whole number",
      "Levels/bad.json: Level: Probe.title: expected a string",
      "Levels/bad.json: Level: Probe.at: expected [x, y]",
      "Levels/bad.json: Level: Probe.at3: expected [x, y] or [x, y, z]",
      "Levels/bad.json: Level: Probe.tint: expected a colour \"#rrggbb\" or \"#rrggbbaa\"",
      "Levels/bad.json: Level: Probe.shade: expected a colour [r, g, b] or [r, g, b, a]",
      "Levels/bad.json: Level: Probe.target: expected a reference (path of names)",
      "Levels/bad.json: Level: Probe.ids: expected an array",
      "Levels/bad.json: Level: Probe.points: expected [x, y]",
      "Levels/bad.json: Level: Probe.kind: expected a whole number"}},
    {"unknown layer name",
     {{"Levels/bad.json", R"({"name": "Level", "layer": "Lava"})"}},
     {"Levels/bad.json: Level: layer: unknown layer name \"Lava\""}},
    {"references that match nothing",
     {{"Levels/bad.json", R"({"name": "Level", "components": [{"type": "Probe", "target": "Body/Hed",
         "objects": ["Body", "/Level"], "marker": "", "markers": ["Body", "Nope"]}],
         "children": [{"name": "Body", "components": [{"type": "Marker"}]}]})"}},
     {"Levels/bad.json: Level: Probe.target: no object \"Body/Hed\" in the prefab",
      "Levels/bad.json: Level: Probe.objects: reference \"/Level\" must be relative to the prefab root (no leading "
      "\"/\")",
      "Levels/bad.json: Level: Probe.marker: referenced object has no component of the expected type",
      "Levels/bad.json: Level: Probe.markers: no object \"Nope\" in the prefab"}},
    {"overrides that match nothing",
     {{"Levels/bad.json", R"({"name": "Level", "children": [{"prefab": "Characters/Player", "overrides": {
         "Body/Hand": {"Marker": {"id": 1}}, "Body": {"Marker": {"id": 1}},
         "Body/HandLeft": {"Marker": {"id": "x", "size": 2}, "Nope": {}}}}]})"},
      {"Characters/Player.json", kPlayer}},
     {"Levels/bad.json: Level/Player: overrides: no object \"Body/Hand\" in the instance",
      "Levels/bad.json: Level/Player/Body: Marker: the object has no such component to override",
      "Levels/bad.json: Level/Player/Body/HandLeft: Marker.id: expected a whole number",
      "Levels/bad.json: Level/Player/Body/HandLeft: Marker.size: unknown field",
      "Levels/bad.json: Level/Player/Body/HandLeft: Nope: unknown component type"}},
    {"problem inside a placed prefab names that prefab's file",
     {{"Levels/bad.json", R"({"name": "Level", "children": [{"prefab": "Characters/Player", "name": "Hero"}]})"},
      {"Characters/Player.json", R"({"name": "Player", "components": [{"type": "Probe", "target": "Body"}]})"}},
     {"Characters/Player.json: Player: Probe.target: no object \"Body\" in the prefab"}},
};

// Runs each row through loading and, if that succeeds, through building, then compares the
// caller's list and the log with the expected lines.
TEST(PrefabErrors, EachProblemIsOneLineAndTheLoadFails) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    // A new folder for each row, because nearly all rows use the name Levels/bad.json and several
    // use Characters/Player.json with different contents.
    AssetRoot root;
    // All files must be written before the load, since nested prefabs are looked up while the
    // outer one is being loaded.
    for (const auto& [file, text] : c.files) root.Write(file, text);
    World world;
    // The world is new for each row as well, so its types have to be registered again; otherwise
    // Probe and Marker would be reported as unknown.
    RegisterTestComponents(world.types());
    Assets& assets = Assets::Install(world, {root.dir()});
    // Created before the load, because the lines of both steps are compared at the end.
    ErrorLog log;

    // Passed to both steps, so it holds everything that was reported for this row.
    std::vector<std::string> errors;
    auto prefab = assets.LoadPrefab("Levels/bad", &errors);
    // A null prefab means that reading already failed and there is nothing to build. A prefab that
    // loads has to fail in Instantiate, since each row expects at least one error.
    if (prefab) {
      // A load that hands back a prefab must not have reported anything; all the lines then have
      // to come from the build.
      EXPECT_TRUE(errors.empty());
      EXPECT_EQ(prefab->Instantiate(world, nullptr, &errors), nullptr);
      // No parent is given, so a tree left over from the failed build would show up among the
      // world's roots.
      EXPECT_TRUE(world.roots().empty()) << "a failed build leaves its objects behind";
    }
    EXPECT_EQ(errors, c.errors);
    // The log gets the same lines in the same order, each once, even though the caller also asked
    // for them in a list.
    EXPECT_EQ(log.lines, c.errors);
  }
}

// One bad reference must stop the hooks of the whole tree, not just those of the component that
// holds it.
TEST(PrefabErrors, FailedBuildRunsNoHookOfItsComponents) {
  AssetRoot root;
  // Nothing in the tree is called "Missing", so the root's Watcher cannot be resolved. The child's
  // Watcher has no problem of its own and is there to show that it is not woken either.
  root.Write("Levels/level_5.json", R"({
    "name": "Level",
    "components": [{"type": "Watcher", "marker": "Missing"}],
    "children": [{"name": "Child", "components": [{"type": "Watcher"}]}]
  })");
  World world;
  RegisterTestComponents(world.types());
  Assets& assets = Assets::Install(world, {root.dir()});
  // The parent exists before the build and must survive it unchanged.
  GameObject* parent = world.CreateGameObject("GameController");
  ErrorLog log;
  // This test has no fixture to reset the static counters, and other tests in the same program may
  // have raised them.
  Watcher::awakes = Watcher::destroys = 0;
  auto prefab = assets.LoadPrefab("Levels/level_5");
  // The missing reference does not stop the load, because references are only looked up when the
  // tree is built.
  ASSERT_NE(prefab, nullptr);
  EXPECT_EQ(prefab->Instantiate(world, parent), nullptr);
  // No error list is passed to either call here, so the log is the only place where the line can
  // appear.
  EXPECT_EQ(log.lines.size(), 1u);
  // The partly built tree must not stay attached to the parent it was meant for.
  EXPECT_EQ(parent->childCount(), 0);
  // The one remaining root is the parent made above, so the failed tree was not left loose in the
  // world either.
  EXPECT_EQ(world.roots().size(), 1u);
  EXPECT_EQ(Watcher::awakes, 0);
  // Objects that never woke are removed without OnDestroy, so a component does not get a closing
  // hook for an Awake that it never had.
  EXPECT_EQ(Watcher::destroys, 0);
}

}  // namespace
