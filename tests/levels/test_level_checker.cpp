// The level checker on a small level of its own (a bare character, one skeleton, one picture), so
// the rules are tested apart from the shipped art: the sound level must pass, and each broken copy
// must give the one problem line that points at the fault.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "tools/level_check/level_checker.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every animation the checker asks of a head, a hand highlight and an end pose.
const char* const kAnimations[] = {"z-04-be",     "z-04-up-left", "z-04-down-left", "z-04-up-right", "z-04-down-right",
                                   "z-lose-max3", "z-lose-max4",  "z-roi1",         "z-roi2",        "z-roi3",
                                   "z-roi4",      "anim",         "win",            "lose"};

// Positions are relative to the parent: with "c" moved to (0, 3), a hand at (-1, 0) stands at (-1,
// 3). The "children" key is left out when there are none.
json Obj(const std::string& name, std::vector<double> pos, json components, json children = json::array()) {
  json o = {{"name", name}, {"position", pos}, {"components", std::move(components)}};
  if (!children.empty()) o["children"] = std::move(children);
  return o;
}

json Skeleton() { return {{"type", "SkeletonAnimation"}, {"skeletonData", "Skeletons/fig"}}; }
json Sprite() { return {{"type", "SpriteRenderer"}, {"picture", "Pictures/dot"}}; }

// A hand at `x` on the character's own line; its node and level are set by the level.
json Hand(const std::string& name, double x, int mode) {
  // Paths start at the character's root, so the hand must sit under "c", beside a "P" + name
  // object for pointMove: hand L needs c/PL.
  return Obj(name, {x, 0},
             {{{"type", "Rigidbody2D"}, {"bodyType", "Kinematic"}},
              {{"type", "CircleCollider2D"}},
              {{"type", "HandController"}, {"HandMode", mode}, {"pointMove", "c/P" + name},
               {"render", "c/" + name}, {"skeleton", "c/head"}, {"inpact", "c/head"}},
              Sprite()});
}

// The smallest character the checker accepts: every reference of PlayerController and the hands.
json Character() {
  json arm = {{"type", "LineRenderer"}};
  json edge = {{"type", "EdgeCollider2D"}, {"isTrigger", true}};
  // The order of the children matters below: index 2 is hand L and index 3 is hand R when the tags
  // are set.
  json character = Obj("c", {0, 0}, json::array(),
                       {Obj("body", {0, -2},
                            {{{"type", "Rigidbody2D"}}, {{"type", "BoxCollider2D"}, {"enabled", false}}, {{"type", "Sensor"}}}),
                        Obj("head", {0, -1}, {{{"type", "Rigidbody2D"}}, {{"type", "HingeJoint2D"}, {"connectedBody", "c/body"}}, Skeleton()}),
                        Hand("L", -1, 0), Hand("R", 1, 1),
                        Obj("PL", {-1, 0}, {{{"type", "Rigidbody2D"}, {"bodyType", "Kinematic"}}}),
                        Obj("PR", {1, 0}, {{{"type", "Rigidbody2D"}, {"bodyType", "Kinematic"}}})});
  // The arms are children of the prefab's root and not of "c": the level moves "c" to (0, 3), and
  // the arm colliders must stay at the world origin.
  json armL = Obj("armL", {0, 0}, {arm, edge});
  json armR = Obj("armR", {0, 0}, {arm, edge});
  armL["tag"] = armR["tag"] = "Arm";
  character["children"][2]["tag"] = character["children"][3]["tag"] = "Hand";
  json pose = Obj("pose", {0, 0}, {Skeleton()});
  pose["active"] = false;
  return {{"name", "Fig"},
          {"components",
           {{{"type", "PlayerController"}, {"character", "c"}, {"leftHand", "c/L"}, {"rightHand", "c/R"},
             {"leftRender", "armL"}, {"rightRender", "armR"}, {"leftEdgeCollider", "armL"}, {"rightEdgeCollider", "armR"},
             {"anim", "pose"}, {"skeletonHead", "c/head"}, {"body", "c/body"}, {"nodeLeftHand", "c/L"},
             {"nodeRightHand", "c/R"}, {"Materials", json::array({json::object(), json::object(), json::object(),
                                                                    json::object(), json::object(), json::object()})},
             {"listHingeJoint", {"c/head"}}, {"boxCollider", "c/body"}, {"eletric", "c/head"}}}},
          {"children", {character, pose, armL, armR}}};
}

// The render and skeleton paths are written from the level's root with "Nodes/" in front, so the
// result must be placed under the "Nodes" object. A nodeType of 1 makes a Finish node; GoodLevel
// gives the two start nodes 0.
json Node(const std::string& name, std::vector<double> pos, int type) {
  return Obj(name, pos,
             {{{"type", "Node"}, {"nodeType", type}, {"render", "Nodes/" + name + "/r"}, {"skeleton", "Nodes/" + name + "/f"}}},
             {Obj("r", {0, 0}, {Sprite()}), Obj("f", {0, 0}, {Skeleton()})});
}

// The checker tells a hint's nodes from where its line starts and ends, so both points must match
// node positions: H0 from (1, 3) to (5, 3) reads as B to D.
json Hint(const std::string& name, std::vector<double> from, std::vector<double> to) {
  return Obj(name, {0, 0}, {{{"type", "LineRenderer"}, {"positions", {from, to}}}});
}

// Two moves: the right hand from B to D, then the left hand from A to C; both end on Finish nodes
// above the ground, where finishPos is.
json GoodLevel() {
  // The numbers depend on each other. Moving "c" to (0, 3) puts hand L at (-1, 3) on node A and
  // hand R at (1, 3) on node B, the currentNode each override names. H0 takes R to D, 6 from the
  // left hand on A; H1 then takes L to C, 2 from D. The centre of Ground lies 1.5 below finishPos,
  // inside the 4 the platform rule allows. The empty "level" path means the level root itself.
  return {{"name", "Level"},
          {"components",
           {{{"type", "Level"}, {"player", "Fig"}, {"listNodes", {"Nodes/A", "Nodes/B", "Nodes/C", "Nodes/D"}},
             {"strTitle", "Fixture"}, {"anim_Win", "win"}, {"anim_Lose", "lose"}, {"sound_Win", "fx_win"},
             {"sound_Lose", "fx_lose"}, {"listLineHint", {"Hints/H0", "Hints/H1"}}, {"handTutorial", "tutorial"},
             {"finishPos", {4, 0.5}}, {"winPos", {4, 0}}, {"losePos", {4, 0}}}}},
          {"children",
           {Obj("Nodes", {0, 0}, json::array(),
                {Node("A", {-1, 3}, 0), Node("B", {1, 3}, 0), Node("C", {3, 3}, 1), Node("D", {5, 3}, 1)}),
            Obj("Hints", {0, 0}, json::array(), {Hint("H0", {1, 3}, {5, 3}), Hint("H1", {-1, 3}, {3, 3})}),
            Obj("tutorial", {0, 0}, {{{"type", "HandTutorial"}}}),
            json{{"name", "Ground"}, {"tag", "Platform"}, {"position", {4, -1}},
                 {"components", {{{"type", "BoxCollider2D"}, {"size", {4, 0.5}}}}}},
            {{"prefab", "Characters/Fig"}, {"name", "Fig"},
             {"overrides",
              {{"c", {{"position", {0, 3}}}},
               {"c/L", {{"HandController", {{"currentNode", "Nodes/A"}, {"level", ""}}}}},
               {"c/R", {{"HandController", {{"currentNode", "Nodes/B"}, {"level", ""}}}}}}}}}}};
}

// The entry at a path of names ("Nodes/C") inside a level or character entry.
json& At(json& entry, const std::string& path) {
  // Walks down one name at a time: "Nodes/A/r" goes to the child "Nodes", then "A", then "r". An
  // empty path gives the entry itself, and among children of the same name the last one is taken.
  json* at = &entry;
  size_t start = 0;
  while (start < path.size()) {
    size_t slash = path.find('/', start);
    std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    json* next = nullptr;
    for (auto& child : (*at)["children"])
      if (child.value("name", "") == name) next = &child;
    // A wrong path in a case throws instead of leaving the level unedited, which would look like a
    // fault the checker missed.
    if (!next) throw std::runtime_error("fixture has no " + path);
    at = next;
    start = slash == std::string::npos ? path.size() : slash + 1;
  }
  // The reference points into the caller's json. Adding to a children array on the way can move
  // its elements and leave the reference dangling, so look the entry up again after a push_back.
  return *at;
}
json& LevelComponent(json& level) { return level["components"][0]; }

// Gives each test its own asset folder with the files GoodLevel refers to; the level itself is
// written later, by Check or by the test. The fixture shares its name with the tool's class, which
// therefore has to be written as level_check::LevelChecker in here.
class LevelChecker : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetEcho(false);
    // The process id and test name keep tests that run at the same time in separate processes out
    // of each other's folder.
    root = fs::temp_directory_path() / ("lr_level_check_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    for (const char* d : {"Levels", "Characters", "Skeletons", "Pictures", "SoundRecipes"}) fs::create_directories(root / d);
    json animations = json::object();
    for (const char* a : kAnimations) animations[a] = {{"duration", 1}};
    Write("Skeletons/fig.json", json{{"bones", {{{"name", "root"}}}}, {"animations", animations}}.dump());
    Write("Pictures/dot.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><circle cx="2" cy="2" r="2"/></svg>)");
    Write("SoundRecipes/fx_win.recipe", "clip length=0.1\n");
    Write("SoundRecipes/fx_lose.recipe", "clip length=0.1\n");
    Write("Characters/Fig.json", Character().dump(1));
  }
  void TearDown() override { fs::remove_all(root); }

  // The stream is a temporary, closed at the end of the statement, so the text is written out
  // before the checker reads it. The folder must exist already, as ofstream does not make one.
  void Write(const std::string& file, const std::string& text) { std::ofstream(root / file) << text; }

  std::vector<std::string> Check(const json& level) {
    Write("Levels/level_1.json", level.dump(1));
    // A new checker for each call, so nothing it read for one broken level can carry over to the
    // next.
    return level_check::LevelChecker({root}).Check("Levels/level_1");
  }

  fs::path root;
};

TEST_F(LevelChecker, ASoundLevelHasNoProblems) {
  EXPECT_EQ(Check(GoodLevel()), std::vector<std::string>{});
}

struct BrokenCase {
  const char* what;
  std::function<void(json& level)> breakIt;
  const char* line;   // the start of the first problem line
  size_t lines = 1;   // a fault that makes another rule fail too gives both
};

// Where an edit would upset further rules, the case mends those too or expects a second line. The
// text is compared with the first problem, so the order in which the checker reports matters when
// there are two.
const BrokenCase kBroken[] = {
    {"no Level on the root", [](json& l) {
       // The hands' level references point at the root, so they go with the Level; otherwise they
       // would refer to a level that is not there.
       l["components"] = json::array();
       for (const char* hand : {"c/L", "c/R"}) At(l, "Fig")["overrides"][hand]["HandController"].erase("level");
     },
     "Levels/level_1.json: Level: Level: the root has no Level component"},
    {"a field the loader does not know", [](json& l) { LevelComponent(l)["strTitel"] = "x"; },
     "Levels/level_1.json: Level: Level.strTitel"},
    {"a start node outside listNodes", [](json& l) { LevelComponent(l)["listNodes"] = {"Nodes/A", "Nodes/C", "Nodes/D"}; },
     "Levels/level_1.json: Level/Fig/c/R: HandController.currentNode: Level/Nodes/B is not in Level.listNodes", 2},
    {"a node listed twice", [](json& l) { LevelComponent(l)["listNodes"].push_back("Nodes/A"); },
     "Levels/level_1.json: Level: Level.listNodes[4]: the node Level/Nodes/A is listed twice"},
    {"a single Finish node", [](json& l) {
       // Leaves D as the one Finish node. The hints still end with the left hand on C, now an
       // ordinary node, and two lines are expected.
       At(l, "Nodes/C")["components"][0]["nodeType"] = 0;
     }, "Levels/level_1.json: Level: Level.listNodes: 1 Finish node:", 2},
    {"finishPos left out", [](json& l) { LevelComponent(l).erase("finishPos"); },
     "Levels/level_1.json: Level: Level.finishPos: not set"},
    {"a win sound with no clip", [](json& l) { LevelComponent(l)["sound_Win"] = "fx_wn"; },
     "Levels/level_1.json: Level: Level.sound_Win: no sound \"Sounds/fx_wn\""},
    {"an end pose the skeleton lacks", [](json& l) { LevelComponent(l)["anim_Win"] = "wni"; },
     "Levels/level_1.json: Level/Fig/pose: Level.anim_Win: the skeleton \"Skeletons/fig\" has no animation \"wni\""},
    {"no hint lines", [](json& l) { LevelComponent(l)["listLineHint"] = json::array(); },
     "Levels/level_1.json: Level: Level.listLineHint: no hint lines"},
    {"hints that stop short of the finish", [](json& l) { LevelComponent(l)["listLineHint"] = {"Hints/H0"}; },
     "Levels/level_1.json: Level: Level.listLineHint: after the hints the hands hold Level/Nodes/A and Level/Nodes/D"},
    {"a hint from a node no hand holds", [](json& l) { At(l, "Hints/H1")["components"][0]["positions"] = {{3, 3}, {-1, 3}}; },
     "Levels/level_1.json: Level/Hints/H1: LineRenderer.positions: starts at Level/Nodes/C, which no hand holds"},
    {"a hint onto a node out of reach", [](json& l) {
       // D ends up 9.2 - (-1) = 10.2 from A, where the left hand still is during the first hint.
       // The end of H0 moves too, so that the hint still lands on D and reach is the one rule
       // broken.
       At(l, "Nodes/D")["position"] = {9.2, 3};
       At(l, "Hints/H0")["components"][0]["positions"] = {{1, 3}, {9.2, 3}};
     }, "Levels/level_1.json: Level/Hints/H0: LineRenderer.positions: ends at Level/Nodes/D, 10.2 from the other hand's node: out of reach"},
    {"start nodes too far apart", [](json& l) {
       // A at x -6 and B at x 1 are 7 apart. The hand moves to -6 as well to stay on its node. The
       // left hand goes first because it then lands on C, 2 from B; taking the right hand to D
       // first would put 11 between the hands and add an out-of-reach line.
       At(l, "Nodes/A")["position"] = {-6, 3};
       At(l, "Fig")["overrides"]["c/L"]["position"] = {-6, 0};
       At(l, "Hints/H0")["components"][0]["positions"] = {{-6, 3}, {3, 3}};  // the left hand first now
       At(l, "Hints/H1")["components"][0]["positions"] = {{1, 3}, {5, 3}};
     }, "Levels/level_1.json: Level/Fig/c/R: HandController.currentNode: the start nodes are 7 apart"},
    {"a hand away from its start node", [](json& l) { At(l, "Fig")["overrides"]["c/L"]["position"] = {-2, 0}; },
     "Levels/level_1.json: Level/Fig/c/L: position: the hand starts 1 from its node Level/Nodes/A"},
    {"a hand that does not know its level", [](json& l) { At(l, "Fig")["overrides"]["c/R"]["HandController"].erase("level"); },
     "Levels/level_1.json: Level/Fig/c/R: HandController.level: should reference the level root"},
    {"no platform under the finish", [](json& l) { At(l, "Ground")["tag"] = "Untagged"; },
     "Levels/level_1.json: Level: Level.finishPos: no solid collider tagged \"Platform\" within 4"},
    {"a picture that is not there", [](json& l) { At(l, "Nodes/A/r")["components"][0]["picture"] = "Pictures/dto"; },
     "Levels/level_1.json: Level/Nodes/A/r: SpriteRenderer.picture: no picture \"Pictures/dto\""},
    {"items with no indicator to fly to", [](json& l) {
       // spItemActive is set so that spItems is the one field missing once the level has items.
       l["children"].push_back(Obj("Item", {0, 2}, {{{"type", "ItemNormal"}}}));
       LevelComponent(l)["items"] = {"Item"};
       LevelComponent(l)["spItemActive"] = "Pictures/dot";
     }, "Levels/level_1.json: Level: Level.spItems: not set"},
    {"a coin group without coins", [](json& l) {
       l["children"].push_back(Obj("Slot", {0, 6}, {Sprite()}));
       l["children"].push_back(Obj("Coins", {0, 2}, {{{"type", "ItemCoinGroup"}}}));
       LevelComponent(l)["items"] = {"Coins"};
       LevelComponent(l)["spItems"] = "Slot";
       LevelComponent(l)["spItemActive"] = "Pictures/dot";
     }, "Levels/level_1.json: Level/Coins: ItemCoinGroup.listCoins: no coins"},
    {"a star group short of a slot", [](json& l) {
       // Two stars and two lit pictures against a single slot: the three lists must be equally
       // long, and here the counts are 2, 1 and 2.
       l["children"].push_back(Obj("Slot", {0, 6}, {Sprite()}));
       l["children"].push_back(Obj("Stars", {0, 2},
                                   {{{"type", "ItemStarGroup"}, {"liststars", {"Stars/s0", "Stars/s1"}}, {"listItems", {"Slot"}},
                                     {"listSpActive", {"Pictures/dot", "Pictures/dot"}}}},
                                   {Obj("s0", {0, 2}, {{{"type", "StartHander"}}}), Obj("s1", {1, 2}, {{{"type", "StartHander"}}})}));
       LevelComponent(l)["items"] = {"Stars"};
       LevelComponent(l)["spItems"] = "Slot";
       LevelComponent(l)["spItemActive"] = "Pictures/dot";
     }, "Levels/level_1.json: Level/Stars: ItemStarGroup.listItems: 2 stars, 1 slots and 2 lit pictures"},
    {"a trap the level does not list", [](json& l) {
       // The trigger collider is there so that the missing entry in traps is the sole fault; the
       // next case turns this round, listing the trap but giving it no collider.
       l["children"].push_back(Obj("Spikes", {0, 6}, {{{"type", "TrapNormal"}}, {{"type", "BoxCollider2D"}, {"isTrigger", true}}}));
     }, "Levels/level_1.json: Level/Spikes: Level.traps: does not list this trap"},
    {"a trap nothing can touch", [](json& l) {
       l["children"].push_back(Obj("Spikes", {0, 6}, {{{"type", "TrapNormal"}}}));
       LevelComponent(l)["traps"] = {"Spikes"};
     }, "Levels/level_1.json: Level/Spikes: Trap: has no trigger collider"},
    {"a laser without its start point", [](json& l) {
       l["children"].push_back(Obj("Laser", {0, 6}, {{{"type", "TrapLazer"}, {"directionpoint", "Laser/d"}, {"edgeCollider", "Laser"}},
                                                     {{"type", "EdgeCollider2D"}, {"isTrigger", true}}, {{"type", "LineRenderer"}}},
                                   {Obj("d", {1, 6}, json::array())}));
       LevelComponent(l)["traps"] = {"Laser"};
     }, "Levels/level_1.json: Level/Laser: TrapLazer.startpoint: not set"},
    {"a caught pose the character lacks", [](json& l) {
       l["children"].push_back(Obj("Seen", {0, 6}, {{{"type", "TrapView"}, {"posLose", "Seen/p"}, {"playerAnimation", "z-99"},
                                                    {"poseActive", "Seen/p"}, {"view", "Seen/p"}},
                                                   {{"type", "BoxCollider2D"}, {"isTrigger", true}}},
                                  {Obj("p", {0, 5}, json::array())}));
       LevelComponent(l)["traps"] = {"Seen"};
     }, "Levels/level_1.json: Level/Seen: TrapView.playerAnimation: the character has no pose \"z-99\" in \"Skeletons/fig\""},
    {"an ending decoration the level does not tell", [](json& l) {
       // be, lose and active can share one object, which is enough for the references to resolve.
       // The level sets no endingFeatures, so the decoration is unlisted.
       l["children"].push_back(Obj("Decor", {0, 6}, {{{"type", "FeatureEnd"}, {"be", "Decor/a"}, {"lose", "Decor/a"}, {"active", "Decor/a"}}},
                                   {Obj("a", {0, 6}, {Sprite()})}));
     }, "Levels/level_1.json: Level/Decor: Level.endingFeatures: does not list this decoration"},
    {"a balloon carrying a node no hand can take", [](json& l) {
       l["children"].push_back(Obj("Balloon", {0, 6}, {{{"type", "BalloonHandle"}, {"pos0", "Balloon/a"}, {"pos1", "Balloon/b"}, {"node", "Balloon/n"}},
                                                       {{"type", "Rigidbody2D"}, {"bodyType", "Kinematic"}}},
                                   {Obj("a", {0, 6}, json::array()), Obj("b", {0, 7}, json::array()),
                                    Obj("n", {0, 6}, {{{"type", "Node"}, {"render", "Balloon/n"}, {"skeleton", "Balloon/n"}}, Sprite(), Skeleton()})}));
     }, "Levels/level_1.json: Level/Balloon: BalloonHandle.node: is not in Level.listNodes"},
    {"an arm collider moved off the origin", [](json& l) { At(l, "Fig")["overrides"]["armL"] = {{"position", {0, 1}}}; },
     "Levels/level_1.json: Level/Fig/armL: position: the arm collider's object must sit at the world origin"},
};

TEST_F(LevelChecker, EachBrokenLevelGivesTheLineThatPointsAtTheFault) {
  for (const auto& c : kBroken) {
    json level = GoodLevel();
    c.breakIt(level);
    auto problems = Check(level);
    // Must be an ASSERT: problems[0] is read next and does not exist if the checker found nothing.
    // It also ends the loop at the first case with a wrong count.
    ASSERT_EQ(problems.size(), c.lines) << c.what << ":\n" << ::testing::PrintToString(problems);
    // rfind with position 0 can match just at the start, so this tests a prefix, and the table may
    // leave out the end of a message.
    EXPECT_EQ(problems[0].rfind(c.line, 0), 0u) << c.what << ": got\n  " << problems[0] << "\nwanted a line starting\n  " << c.line;
  }
}

TEST_F(LevelChecker, LevelFilesTheGameNeverLoadsAreNamed) {
  // An empty object is enough content, as the three problems expected below all concern file
  // names. level_03.json does not count as level 3, so 3 is still reported missing below level 4.
  for (const char* f : {"level_1.json", "level_2.json", "level_4.json", "level_03.json", "notes.json"}) Write(std::string("Levels/") + f, "{}");
  std::vector<std::string> problems;
  auto levels = level_check::LevelChecker({root}).FindLevels(problems);
  std::vector<int> numbers;
  for (const auto& l : levels) numbers.push_back(l.number);
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 4}));
  auto has = [&](const std::string& start) {
    return std::any_of(problems.begin(), problems.end(), [&](const std::string& p) { return p.rfind(start, 0) == 0; });
  };
  EXPECT_TRUE(has("Levels/level_03.json: Levels: file name: the game loads level_N.json")) << ::testing::PrintToString(problems);
  EXPECT_TRUE(has("Levels/notes.json: Levels: file name:")) << ::testing::PrintToString(problems);
  EXPECT_TRUE(has("Levels/level_3.json: Levels: file name: missing, but level 4 exists")) << ::testing::PrintToString(problems);
  EXPECT_EQ(problems.size(), 3u) << ::testing::PrintToString(problems);
}

// Covers three accepted forms: a real file path, an asset path with .json, and one without.
// level_5 is not on disk, so an asset path is converted without its file having to exist. An empty
// result means the file lies outside the folder.
TEST(LevelPathFromArgument, FilesUnderTheAssetFolderBecomeAssetPaths) {
  fs::path dir = fs::temp_directory_path() / ("lr_level_arg_" + std::to_string(::getpid()));
  fs::create_directories(dir / "Levels");
  std::ofstream(dir / "Levels" / "level_2.json") << "{}";
  EXPECT_EQ(level_check::LevelPathFromArgument(dir, (dir / "Levels" / "level_2.json").string()), "Levels/level_2");
  EXPECT_EQ(level_check::LevelPathFromArgument(dir, "Levels/level_5.json"), "Levels/level_5");
  EXPECT_EQ(level_check::LevelPathFromArgument(dir, "Levels/level_5"), "Levels/level_5");
  std::ofstream(dir / "other.json") << "{}";
  EXPECT_EQ(level_check::LevelPathFromArgument(dir / "Levels", (dir / "other.json").string()), "") << "outside the folder";
  fs::remove_all(dir);
}

// The program: what `make test` runs over the shipped levels.
struct ProgramRun {
  // The exit code, or -1 if popen failed or the process did not exit normally.
  int status;
  std::string out;
};
// Runs the built program through the shell, with stderr folded into out. args is pasted in as it
// stands, so spaces separate arguments and "" passes none. The build must define
// LEVEL_CHECK_PROGRAM as a string.
ProgramRun RunChecker(const std::string& args) {
  std::string cmd = std::string(LEVEL_CHECK_PROGRAM) + " " + args + " 2>&1";
  ProgramRun r{-1, {}};
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 512> buf{};
  while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
  // Waits for the process to end and gives a wait status, not the exit code: WEXITSTATUS takes the
  // code out, and WIFEXITED is false when a signal ended the process.
  int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST_F(LevelChecker, TheProgramExitsOneWithTheLinesZeroWhenFineAndTwoOnBadArguments) {
  Write("Levels/level_1.json", GoodLevel().dump());
  ProgramRun good = RunChecker(root.string());
  EXPECT_EQ(good.status, 0) << good.out;
  EXPECT_EQ(good.out, "level_check: 1 level, all fine\n");

  // level_1 stays in place and sound, so this run must point out level_2 alone.
  json broken = GoodLevel();
  LevelComponent(broken).erase("winPos");
  Write("Levels/level_2.json", broken.dump());
  ProgramRun bad = RunChecker(root.string());
  EXPECT_EQ(bad.status, 1) << bad.out;
  EXPECT_NE(bad.out.find("Levels/level_2.json: Level: Level.winPos: not set\n"), std::string::npos) << bad.out;
  EXPECT_EQ(bad.out.find("level_1.json"), std::string::npos) << "only the broken level is named:\n" << bad.out;

  // level_2 is still broken on disk, so status 0 shows that naming a file limits the check to it.
  ProgramRun one = RunChecker(root.string() + " " + (root / "Levels" / "level_1.json").string());
  EXPECT_EQ(one.status, 0) << "the named file alone is checked:\n" << one.out;

  // Status 2 is for calls with nothing to check, no folder given or one that does not exist, and
  // stays apart from 1 for problems found.
  EXPECT_EQ(RunChecker("").status, 2);
  EXPECT_EQ(RunChecker((root / "nowhere").string()).status, 2);
}

}  // namespace
