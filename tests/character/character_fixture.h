// A level with a complete character built in code (torso, head, two hands with drag points,
// wrists, arms, edge colliders, one ragdoll joint, the end-pose figure) holding two nodes, in a
// headless World with the services play needs. Small skeleton assets are written to a temporary
// asset root.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/skeleton_animation.h"
#include "engine/assets/asset_database.h"
#include "engine/audio/install_audio.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/physics/hinge_joint2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/preferences.h"
#include "engine/tween/tweens.h"
#include "game/character/hand_controller.h"
#include "game/character/player_controller.h"
#include "game/character/sensor.h"
#include "game/play/game_controller.h"
#include "game/play/level.h"
#include "game/board/node.h"
#include "game/flow/boot.h"
#include "game/state/game_manager.h"
#include "game/support/runtime.h"
#include "tests/support/game_world_test.h"

namespace character_test {

// Builds the `animations` object of a skeleton file, giving every name the same duration: one
// name, idle, becomes {"idle":{"duration":1.000000}}. Names go in unescaped, so they must not
// contain quotes or backslashes.
inline std::string Anims(std::initializer_list<const char*> names, float duration = 1) {
  std::string s;
  for (const char* n : names) s += std::string(s.empty() ? "" : ",") + "\"" + n + "\":{\"duration\":" + std::to_string(duration) + "}";
  return "{" + s + "}";
}

// One bone; each slot offers `attachments` (named by the function) and starts empty.
template <class NameFn>
std::string Rig(const std::vector<std::string>& slots, NameFn attachments, const std::string& animations) {
  // `slotList` fills a JSON array and so keeps the order of `slots`, while `skin` fills an object
  // keyed by slot name. A slot without attachments gets an empty object, and with no slots at all
  // both stay empty, which is still valid JSON.
  std::string slotList, skin;
  for (const auto& s : slots) {
    slotList += std::string(slotList.empty() ? "" : ",") + "{\"name\":\"" + s + "\",\"bone\":\"root\"}";
    std::string entries;
    for (const std::string& a : attachments(s))
      entries += std::string(entries.empty() ? "" : ",") + "\"" + a + "\":{\"picture\":\"Parts/" + a + "\"}";
    skin += std::string(skin.empty() ? "" : ",") + "\"" + s + "\":{" + entries + "}";
  }
  return "{\"bones\":[{\"name\":\"root\"}],\"slots\":[" + slotList + "],\"skins\":{\"default\":{" + skin +
         "}},\"animations\":" + animations + "}";
}

// Gives each test a fresh world with a board, two nodes and the character that holds them. The
// pointers handed to tests are borrowed from that world and are dead after TearDown; SetUp assigns
// all of them anew.
class CharacterTest : public test_support::PlayBoardTest {
 protected:
  static constexpr engine::Vec2 kLeftStart{-2, 2};
  static constexpr engine::Vec2 kRightStart{2, 2};
  static constexpr engine::Vec2 kHeadOffset{0, 1};

  void SetUp() override {
    static int counter = 0;
    engine::log::ResetOnce();
    // The process id and a running counter make the folder name unique, so parallel test processes
    // and repeated calls of SetUp do not share files.
    root_ = std::filesystem::temp_directory_path() /
            ("lr-character-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    WriteAssets();
    trace.clear();  // a case may start over inside one test
    logLines.clear();
    NewWorld(3);
    // Lines of any level are kept, but only from here on; what NewWorld logged is not among them.
    // The sink captures `this`, so TearDown must remove it.
    sink_ = engine::log::AddSink([this](engine::log::Level, std::string_view text) { logLines.emplace_back(text); });
    world->AddService<engine::AssetDatabase>(std::vector<std::filesystem::path>{root_});
    AddPlayServices();
    BuildPlayBoard();
    // The nodes come before the character because each hand is built already holding one.
    leftNode = AddNode(kLeftStart);
    rightNode = AddNode(kRightStart);
    BuildCharacter();
  }

  // The sink goes first, so nothing logged while the world ends is collected, and the files go
  // only after the world that uses them. The error code keeps a failed delete from throwing.
  void TearDown() override {
    engine::log::RemoveSink(sink_);
    EndWorld();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // `p` is a world position, not an offset from the parent: left out, it puts the object at the
  // world origin wherever the parent is.
  engine::GameObject* Object(const std::string& name, engine::GameObject* parent, engine::Vec2 p = {}) {
    auto* go = world->CreateGameObject(name, parent);
    go->transform().SetPosition({p.x, p.y, 0});
    return go;
  }

  template <class T>
  T* Skeleton(const std::string& name, engine::GameObject* parent, const std::string& data, bool active = true) {
    auto* go = Object(name, parent, parent ? parent->transform().position().xy() : engine::Vec2{});
    // Set before the component is added, so that an inactive skeleton gets its data while its
    // object is still asleep.
    go->SetActive(active);
    auto* s = go->AddComponent<T>();
    s->skeletonData = data;
    return s;
  }

  // Builds one hand with its sprite, its two inactive effect skeletons and its drag point.
  // `holding` must not be null.
  HandController* BuildHand(HandMode mode, engine::Vec2 p, Node* holding, float mirror) {
    const std::string side = mode == HandMode::Left ? "Left" : "Right";
    auto* go = Object("Hand" + side, figure, p);
    go->SetTag("Hand");
    auto* rb = go->AddComponent<engine::Rigidbody2D>();
    rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
    go->AddComponent<engine::CircleCollider2D>()->SetRadius(0.3f);
    auto* h = go->AddComponent<HandController>();
    h->HandMode = mode;
    h->currentNode = holding;
    h->level = level;
    // The grip is stored on both sides, `currentNode` on the hand and `hasHand` on the node, and
    // the two have to agree.
    holding->hasHand = true;
    auto* sprite = Object("Sprite", go, p);
    // Only the sprite child is mirrored, -1 for the left hand, so the collider and the other
    // children of the hand are not flipped.
    sprite->transform().SetLocalScale({mirror, 1, 1});
    h->render = sprite->AddComponent<engine::SpriteRenderer>();
    h->skeleton = Skeleton<engine::SkeletonAnimation>("Highlight", go, "Test/Highlight", false);
    h->inpact = Skeleton<engine::SkeletonAnimation>("Impact", go, "Test/Impact", false);
    // The drag point is a sibling of the hand that starts at the same place, so moving the hand
    // does not carry it along.
    auto* point = Object("Point" + side, figure, p);
    point->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    h->pointMove = point;
    return h;
  }

  // Needs `level`, `levelObject` and both nodes, so it runs last in SetUp. Object names matter
  // here: HeadAnims searches the trace for the path that they form.
  void BuildCharacter() {
    auto* playerObject = Object("Player", levelObject);
    player = playerObject->AddComponent<PlayerController>();
    level->player = player;
    figure = Object("Character", playerObject);
    player->character = figure;

    torso = Object("Torso", figure);
    torsoBody = torso->AddComponent<engine::Rigidbody2D>();
    // Kinematic, so gravity does not pull the figure off its hands at the start. The box collider
    // below is switched off as well.
    torsoBody->SetBodyType(engine::RigidbodyType2D::Kinematic);
    box = torso->AddComponent<engine::BoxCollider2D>();
    box->SetEnabled(false);
    sensor = torso->AddComponent<Sensor>();
    sensor->body = torsoBody;
    player->body = torso;
    player->boxCollider = box;
    torso->AddComponent<engine::SpriteRenderer>();
    player->renderBodys.emplace_back(torso->GetComponent<engine::SpriteRenderer>());

    head = Skeleton<engine::SkeletonAnimation>("Head", figure, "Test/Head");
    // Skeleton places a child at its parent's position, so the head is moved up to (0, 1)
    // afterwards.
    head->transform().SetPosition({kHeadOffset.x, kHeadOffset.y, 0});
    player->skeletonHead = head;

    // One ragdoll part hanging from the torso.
    auto* limb = Object("Limb", figure, {0, -1});
    limbBody = limb->AddComponent<engine::Rigidbody2D>();
    // Without gravity and with its rotation frozen, the limb stays at rest below the torso. The
    // joint has its limits stored, but their use is switched off.
    limbBody->SetGravityScale(0);
    limbBody->SetConstraints(engine::RigidbodyConstraints2D::FreezeRotation);
    joint = limb->AddComponent<engine::HingeJoint2D>();
    joint->SetConnectedBody(torsoBody);
    joint->SetLimits({-30, 45});
    joint->SetUseLimits(false);
    player->listHingeJoint.emplace_back(joint);

    player->leftHand = left = BuildHand(HandMode::Left, kLeftStart, leftNode, -1);
    player->rightHand = right = BuildHand(HandMode::Right, kRightStart, rightNode, 1);
    // Wrists are children of the hands and so follow them when they move.
    player->nodeLeftHand = Object("Wrist", left->gameObject(), kLeftStart);
    player->nodeRightHand = Object("Wrist", right->gameObject(), kRightStart);

    // Each side gets a line to draw the arm and a separate tagged edge to detect contacts; as a
    // trigger, the edge does not push bodies. The first letter of the side name decides which
    // player fields are filled.
    for (auto* side : {"Left", "Right"}) {
      auto* arm = Object(std::string("Arm") + side, playerObject)->AddComponent<engine::LineRenderer>();
      auto* edgeObject = Object(std::string("ArmEdge") + side, playerObject);
      edgeObject->SetTag("Arm");
      auto* edge = edgeObject->AddComponent<engine::EdgeCollider2D>();
      edge->SetIsTrigger(true);
      (side[0] == 'L' ? player->leftRender : player->rightRender) = arm;
      (side[0] == 'L' ? player->leftEdgeCollider : player->rightEdgeCollider) = edge;
    }
    // One material for each arm type, told apart by the third colour component: type 3 has 0.3, so
    // a test can read the type back from the colour.
    for (int i = 0; i < kArmsTypeCount; ++i) player->Materials.push_back({{0, 0, static_cast<float>(i) / 10, 1}, "", 0});
    player->read = {engine::Color::Red(), "", 0};

    pose = Skeleton<engine::SkeletonAnimation>("Pose", playerObject, "Test/Pose");
    player->anim = pose;
    player->eletric = Skeleton<engine::SkeletonAnimation>("Electric", figure, "Test/Highlight", false);
  }

  // World position of a component's object, in the plane.
  static engine::Vec2 At(const engine::Component* c) { return c->transform().position().xy(); }
  static engine::Vec2 At(const engine::GameObject* go) { return go->transform().position().xy(); }

  // The quotes around the name belong to the pattern, so a name that merely begins another, such
  // as z-lose and z-lose1, is not counted for it.
  int Sounds(const std::string& name) const { return CountTraced("\"ev\":\"sound\"", "\"name\":\"" + name + "\""); }
  int HeadAnims(const std::string& name) const {
    return CountTraced("\"obj\":\"GameController/Level/Player/Character/Head\"", "\"name\":\"" + name + "\"");
  }

  std::vector<std::string> logLines;
  Node* leftNode = nullptr;
  Node* rightNode = nullptr;
  PlayerController* player = nullptr;
  engine::GameObject* figure = nullptr;
  engine::GameObject* torso = nullptr;
  engine::Rigidbody2D* torsoBody = nullptr;
  engine::BoxCollider2D* box = nullptr;
  Sensor* sensor = nullptr;
  engine::SkeletonAnimation* head = nullptr;
  engine::SkeletonAnimation* pose = nullptr;
  engine::Rigidbody2D* limbBody = nullptr;
  engine::HingeJoint2D* joint = nullptr;
  HandController* left = nullptr;
  HandController* right = nullptr;

 private:
  void Write(const std::string& relative, const std::string& text) {
    auto file = root_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  // File names without .json are the strings that BuildHand and BuildCharacter pass as skeleton
  // data, so the two must change together.
  void WriteAssets() {
    auto none = [](const std::string&) { return std::vector<std::string>{}; };
    // Only hats 1 and 3 exist, so a request for hat 2 finds no attachment on the head; the pose
    // figure offers the same two.
    auto hats = [](const std::string&) { return std::vector<std::string>{"hair/shop/1", "hair/shop/3"}; };
    Write("Test/Head.json",
          Rig({"hair-item"}, hats,
              Anims({"z-04-be", "z-04-up-left", "z-04-down-left", "z-04-up-right", "z-04-down-right", "z-lose-max3",
                     "z-lose-max4", "z-lose1", "z-lose2", "z-lose3", "z-roi1", "z-roi2", "z-roi3", "z-roi4",
                     "z-01-be"})));
    // A trap's own animations: idle, catching the character, its reaction to a win.
    Write("Test/Trap.json", Rig({}, none, Anims({"idle", "catch", "win"})));
    // Shared by the hand highlights and the electric effect, and at 0.5 s half as long as the
    // other animations here.
    Write("Test/Highlight.json", Rig({}, none, Anims({"anim"}, 0.5f)));
    Write("Test/Impact.json", Rig({}, none, Anims({"anim", "tay_meo", "tay_batman"})));
    // The end-pose figure: a hat slot and the limb and body slots of each arm colour.
    auto poseParts = [](const std::string& slot) {
      // Picks the part name from the slot name: body gives body-shop-, names that begin with arm
      // or shoulder give shoulder-shop-, and what is left, the legs and thighs, gives thigh-shop-.
      // Numbers run from 1 to `kArmsTypeCount`, so arm-1 offers shoulder-shop-1 first, whereas the
      // player's `Materials` list counts from 0.
      std::vector<std::string> out;
      if (slot == "hair-item") return std::vector<std::string>{"hair/shop/1", "hair/shop/3"};
      std::string kind = slot == "body" ? "body-shop-" : (slot.find("arm") == 0 || slot.find("shoulder") == 0) ? "shoulder-shop-" : "thigh-shop-";
      for (int i = 1; i <= kArmsTypeCount; ++i) out.push_back(kind + std::to_string(i));
      return out;
    };
    Write("Test/Pose.json", Rig({"hair-item", "leg-1", "leg-2", "thigh", "thigh3", "arm-1", "arm-2", "shoulder1",
                                 "shoulder3", "body"},
                                poseParts, Anims({"win", "lose", "z-02-1-lose", "z-99-1-lose"})));
  }

  std::filesystem::path root_;
  int sink_ = 0;
};

}  // namespace character_test
