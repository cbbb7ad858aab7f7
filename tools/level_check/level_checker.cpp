/*
 * Loads one level into a temporary engine world and collects, as lines of text, what would keep it
 * from playing or ending properly. FindLevels lists the numbered level files, and Check takes one
 * level path, builds the world, instantiates the level and hands its Level component to an
 * inspector that runs the separate checks. Loader errors, inspector findings and remaining engine
 * log errors end up in one list. Check makes its world the game's current one and clears that at
 * the end, so checks have to run one after another.
 */
#include "tools/level_check/level_checker.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/anim/skeleton_animation.h"
#include "engine/anim/skeleton_library.h"
#include "engine/assets/assets.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/hinge_joint2d.h"
#include "engine/physics/physics_registration.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_components.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_components.h"
#include "game/character/hand_controller.h"
#include "game/character/player_controller.h"
#include "game/character/sensor.h"
#include "game/elements/coin_handler.h"
#include "game/elements/element_bases.h"
#include "game/elements/item_coin_group.h"
#include "game/elements/item_star_group.h"
#include "game/elements/start_hander.h"
#include "game/play/level.h"
#include "game/board/node.h"
#include "game/flow/boot.h"
#include "game/state/skin_types.h"
#include "game/support/planar.h"
#include "game/support/runtime.h"
#include "tools/level_check/board_search.h"
#include "tools/level_check/element_check.h"

namespace level_check {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vec2;

namespace {

// The board rules the checks mirror (the level board's drop-target and stretch rules).
constexpr float kRelaxedMargin = 0.7f;   // hands further apart than armLength - this strain at rest
// Taken from the game's own constant, so the landing check follows when the game's value changes.
constexpr float kWinDistance = PlayerController::kWinDistance;
constexpr float kOnNode = 0.5f;          // a hint end this close to a node names that node
constexpr float kHandOnNode = 0.1f;      // a hand further from its start node jumps on the first step


// Precision here means significant digits, not decimals: 12.345 becomes "12.3" and 0.25 stays
// "0.25". From 1000 up the stream switches to exponent form, so 1234.5 prints as "1.23e+03".
std::string Fmt(float v) {
  std::ostringstream s;
  s.precision(3);
  s << v;
  return s.str();
}
std::string Fmt(Vec2 p) { return "(" + Fmt(p.x) + ", " + Fmt(p.y) + ")"; }


// Collects problems of one file.
class Report {
 public:
  // Appends to the caller's vector and does not own it, so the vector must outlive the report.
  // Lines appear in the order the checks find them.
  Report(std::string file, std::vector<std::string>& out) : file_(std::move(file)), out_(out) {}
  void Add(const std::string& object, const std::string& field, const std::string& what) {
    out_.push_back(file_ + ": " + object + ": " + field + ": " + what);
  }
  // The object must not be null, since its path is read at once.
  void Add(const GameObject* go, const std::string& field, const std::string& what) { Add(go->Path(), field, what); }
  const std::string& file() const { return file_; }

 private:
  std::string file_;
  std::vector<std::string>& out_;
};

// A World with every component type the game's assets may carry.
std::unique_ptr<engine::World> MakeWorld(const std::vector<fs::path>& roots) {
  // The assets and the component types have to be in place before a prefab is instantiated, and
  // Check fetches the Assets from the world made here.
  auto world = std::make_unique<engine::World>(1);
  engine::Assets::Install(*world, roots);
  game::RegisterAllComponents(world->types());
  return world;
}

// Keys the root's own Level entry sets in the file (positions left out read as the origin, which
// is indistinguishable from a deliberate origin once loaded).
std::optional<std::set<std::string>> LevelKeysInFile(const fs::path& file) {
  // Gives nullopt when the file cannot be read or parsed, or when its root has no Level entry of
  // its own. CheckPositions then falls back to the loaded values.
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  // Exceptions are turned off and comments are allowed. Text that does not parse yields a
  // discarded value, which is not an object, so the next line turns it into nullopt.
  nlohmann::json root = nlohmann::json::parse(ss.str(), nullptr, false, true);
  if (!root.is_object() || !root.contains("components") || !root["components"].is_array()) return std::nullopt;
  for (const auto& c : root["components"])
    if (c.is_object() && c.value("type", "") == "Level") {
      std::set<std::string> keys;
      // Keys are collected whatever their value is, so a position written as the origin still
      // counts as set.
      for (auto it = c.begin(); it != c.end(); ++it) keys.insert(it.key());
      return keys;
    }
  return std::nullopt;
}

// Checks one instantiated level. Apart from the file path it holds references, so it must not
// outlive the locals of Check. It adds problems to the report and also edits the log lines: those
// it uses as a reason are blanked.
class LevelInspector {
 public:
  LevelInspector(engine::World& world, const std::vector<fs::path>& roots, Level& level, Report& report,
                 const fs::path& file, std::vector<std::string>& logLines)
      : world_(world), roots_(roots), level_(level), report_(report), file_(file), logLines_(logLines) {}

  // A missing player is reported once here and CheckHints still runs with null; it can then judge
  // only the shape of the lines and whether their ends lie on nodes. CheckPlayer goes before it,
  // so an unset hand is named before the hints that depend on it.
  void Run() {
    CheckLists();
    CheckNodes();
    CheckItems();
    // The element rules know nothing of this class. The two callbacks bring their findings into
    // the same report and reuse the skeleton lookup; they capture this, which is enough because
    // they are used only during the call.
    CheckElements(world_, level_,
                  {[this](const GameObject* go, const std::string& field, const std::string& what) { Add(go, field, what); },
                   [this](const engine::SkeletonComponent* s, const std::string& field, const std::string& name) {
                     NeedAnimation(s, field, name);
                   }});
    CheckPositions();
    CheckPresentation();
    PlayerController* player = level_.player.get();
    if (!player) {
      Add(level_.gameObject(), "Level.player", "not set");
    } else {
      CheckPlayer(*player);
    }
    CheckHints(player);
    CheckLanding();
    CheckArt();
  }

 private:
  void Add(const GameObject* go, const std::string& field, const std::string& what) { report_.Add(go, field, what); }
  GameObject* root() const { return level_.gameObject(); }

  template <class T>
  void NoEmptyEntries(const std::vector<engine::Handle<T>>& list, const char* field) {
    Entries(root(), list, std::string("Level.") + field);
  }

  // An empty list is no problem for these fields, only an empty entry inside one is. The nodes and
  // the hint lines are left out because their own checks handle both cases.
  void CheckLists() {
    NoEmptyEntries(level_.items, "items");
    NoEmptyEntries(level_.traps, "traps");
    NoEmptyEntries(level_.endingFeatures, "endingFeatures");
    NoEmptyEntries(level_.skeletons, "skeletons");
    NoEmptyEntries(level_.particles, "particles");
    NoEmptyEntries(level_.listHide, "listHide");
    NoEmptyEntries(level_.listBroken, "listBroken");
    NoEmptyEntries(level_.listLightning, "listLightning");
    if (!level_.handTutorial) Add(root(), "Level.handTutorial", "not set");
  }

  // Every item flies to the indicator; a group needs each of its coins, or each star with its slot
  // and the slot's lit picture.
  void CheckItems() {
    // Without items nothing flies to the indicator, so the indicator fields may stay unset.
    if (level_.items.empty()) return;
    if (!level_.spItems) Add(root(), "Level.spItems", "not set: the items have nowhere to fly");
    if (level_.spItemActive.empty()) Add(root(), "Level.spItemActive", "not set");
    // An empty entry gives a null item; both casts then fail and it is skipped, since CheckLists
    // has already named it.
    for (auto& h : level_.items) {
      Items* item = h.get();
      if (auto* coins = dynamic_cast<ItemCoinGroup*>(item)) {
        if (coins->listCoins.empty()) Add(item->gameObject(), "ItemCoinGroup.listCoins", "no coins: the group can never be collected");
        Entries(item->gameObject(), coins->listCoins, "ItemCoinGroup.listCoins");
      } else if (auto* stars = dynamic_cast<ItemStarGroup*>(item)) {
        size_t n = stars->liststars.size();
        if (n == 0) Add(item->gameObject(), "ItemStarGroup.liststars", "no stars: the group can never be collected");
        // The three lists are matched by index, so their sizes must agree. Three stars with three
        // slots and two pictures give one line that states all the counts, and the entries of each
        // list are still checked below.
        if (stars->listItems.size() != n || stars->listSpActive.size() != n)
          Add(item->gameObject(), "ItemStarGroup.listItems",
              std::to_string(n) + " stars, " + std::to_string(stars->listItems.size()) + " slots and " +
                  std::to_string(stars->listSpActive.size()) + " lit pictures: one of each per star");
        Entries(item->gameObject(), stars->liststars, "ItemStarGroup.liststars");
        Entries(item->gameObject(), stars->listItems, "ItemStarGroup.listItems");
        for (size_t i = 0; i < stars->listSpActive.size(); ++i)
          if (stars->listSpActive[i].empty())
            Add(item->gameObject(), "ItemStarGroup.listSpActive[" + std::to_string(i) + "]", "no picture");
      }
    }
  }

  // Builds labels with the zero-based index, such as "Level.items[2]" for the third entry, so that
  // the line leads straight to the entry in the file.
  template <class T>
  void Entries(const GameObject* owner, const std::vector<engine::Handle<T>>& list, const std::string& field) {
    for (size_t i = 0; i < list.size(); ++i)
      if (!list[i]) Add(owner, field + "[" + std::to_string(i) + "]", "empty reference");
  }

  // An empty list ends the check early, as the Finish count would only repeat the same problem.
  void CheckNodes() {
    if (level_.listNodes.empty()) {
      Add(root(), "Level.listNodes", "no nodes");
      return;
    }
    int finishes = 0;
    // Maps each node to the index where it was first met.
    std::map<const Node*, size_t> seen;
    for (size_t i = 0; i < level_.listNodes.size(); ++i) {
      Node* n = level_.listNodes[i].get();
      std::string field = "Level.listNodes[" + std::to_string(i) + "]";
      if (!n) {
        Add(root(), field, "empty reference");
        continue;
      }
      // emplace leaves an existing key alone, so later repeats point to the first place: a node at
      // 1, 4 and 6 gives two lines, both saying "also at 1". Skipping the repeat also keeps a
      // Finish node listed twice from counting as two.
      if (auto [it, fresh] = seen.emplace(n, i); !fresh) {
        Add(root(), field, "the node " + n->gameObject()->Path() + " is listed twice (also at " +
                               std::to_string(it->second) + "): it would get two ids");
        continue;
      }
      if (n->nodeType == NodeType::Finish) ++finishes;
      if (!n->render) Add(n->gameObject(), "Node.render", "not set");
      if (!n->skeleton) Add(n->gameObject(), "Node.skeleton", "not set");
    }
    if (finishes < 2)
      Add(root(), "Level.listNodes",
          std::to_string(finishes) + " Finish node" + (finishes == 1 ? "" : "s") +
              ": a win needs both hands on two different Finish nodes");
  }

  void CheckPositions() {
    // The file's own keys are preferred because they tell a position that was left out from one
    // placed at the origin on purpose.
    auto keys = LevelKeysInFile(file_);
    for (const char* field : {"finishPos", "winPos", "losePos"}) {
      bool set;
      if (keys) {
        set = keys->count(field) > 0;
      } else {
        // The Level comes from a placed prefab: only the value can tell.
        engine::Vec3 v = std::string(field) == "finishPos" ? level_.finishPos
                         : std::string(field) == "winPos"  ? level_.winPos
                                                           : level_.losePos;
        // Only x and y are looked at, so a position that differs from the origin in z alone reads
        // as not set.
        set = v.x != 0 || v.y != 0;
      }
      if (!set) Add(root(), std::string("Level.") + field, "not set");
    }
  }

  // Looks for the finished clip first and then for a recipe in each of the asset roots, so a level
  // can be checked before a build has been made.
  bool SoundExists(const std::string& name) const {
    auto* assets = world_.Get<engine::Assets>();
    if (assets && assets->Exists("Sounds/" + name, engine::AssetKind::Sound)) return true;
    // Sounds are synthesised at build time; before a build the recipe stands for the clip.
    std::error_code ec;
    // The error_code form makes a folder that is missing or cannot be read count as no recipe
    // instead of throwing.
    for (const auto& r : roots_)
      if (fs::is_regular_file(r / "SoundRecipes" / (name + ".recipe"), ec)) return true;
    return false;
  }

  void CheckPresentation() {
    // The texts and animation names are tested here only for being filled in. Whether the
    // animations exist is checked in CheckPlayer, which has the skeleton that plays them.
    if (level_.strTitle.empty()) Add(root(), "Level.strTitle", "empty: the HUD shows the title");
    for (auto [field, name] : {std::pair<const char*, const std::string*>{"sound_Win", &level_.sound_Win},
                               {"sound_Lose", &level_.sound_Lose}}) {
      // The empty case is split off so that SoundExists is not asked for the bare folder name
      // "Sounds/".
      if (name->empty()) {
        Add(root(), std::string("Level.") + field, "not set");
      } else if (!SoundExists(*name)) {
        Add(root(), std::string("Level.") + field, "no sound \"Sounds/" + *name + "\" (and no recipe for it)");
      }
    }
    if (level_.anim_Win.empty()) Add(root(), "Level.anim_Win", "not set");
    if (level_.anim_Lose.empty()) Add(root(), "Level.anim_Lose", "not set");
  }

  // Null stands for three cases: no component, no path, or a file that does not load. CheckArt
  // tells the last two apart for the skeletons under the root.
  std::shared_ptr<const engine::SkeletonData> Skeleton(const engine::SkeletonComponent* s) const {
    if (!s || s->skeletonData.empty()) return nullptr;
    return engine::SkeletonLibrary::Of(world_).Load(s->skeletonData);
  }

  // Silent when the skeleton itself is unavailable, so one broken file does not add a line for
  // every animation wanted from it. If data is set then s is not null, which makes reading its
  // object below valid.
  void NeedAnimation(const engine::SkeletonComponent* s, const std::string& field, const std::string& name) {
    auto data = Skeleton(s);
    if (data && !data->FindAnimation(name))
      Add(s->gameObject(), field, "the skeleton \"" + s->skeletonData + "\" has no animation \"" + name + "\"");
  }

  template <class T>
  void Need(const GameObject* owner, const engine::Handle<T>& h, const char* field) {
    if (!h) Add(owner, field, "not set");
  }

  // Accepts a null hand and reports it under the player's field. With a hand present the checks
  // are independent of each other, except for those on its node.
  void CheckHand(PlayerController& player, HandController* hand, HandMode mode, const char* field) {
    if (!hand) {
      Add(player.gameObject(), std::string("PlayerController.") + field, "not set");
      return;
    }
    GameObject* go = hand->gameObject();
    if (hand->HandMode != mode)
      Add(go, "HandController.HandMode", std::string("should be ") + (mode == HandMode::Left ? "0 (Left)" : "1 (Right)"));
    Node* node = hand->currentNode.get();
    // The three cases exclude each other, so the distance is measured only for a node that is set
    // and listed. A hand 0.25 from its node exceeds the 0.1 limit and is reported with that
    // distance; at 0.05 it passes.
    if (!node) {
      Add(go, "HandController.currentNode", "not set");
    } else if (std::none_of(level_.listNodes.begin(), level_.listNodes.end(),
                            [node](const engine::Handle<Node>& n) { return n.get() == node; })) {
      Add(go, "HandController.currentNode", node->gameObject()->Path() + " is not in Level.listNodes");
    } else if (float d = Vec2::Distance(Planar(hand), Planar(node)); d > kHandOnNode) {
      Add(go, "position", "the hand starts " + Fmt(d) + " from its node " + node->gameObject()->Path() +
                              " and would jump onto it on the first step: place it on the node");
    }
    // Compares addresses, so a reference to some other Level is reported just like an unset one.
    if (hand->level.get() != &level_) Add(go, "HandController.level", "should reference the level root \"\"");
    Need(go, hand->render, "HandController.render");
    Need(go, hand->skeleton, "HandController.skeleton");
    Need(go, hand->inpact, "HandController.inpact");
    if (!hand->pointMove) {
      Add(go, "HandController.pointMove", "not set");
    } else {
      // A missing body and one that is not kinematic get the same message. The drag point is
      // tested separately from the hand's own body further down.
      auto* rb = hand->pointMove->GetComponent<engine::Rigidbody2D>();
      if (!rb || !rb->isKinematic())
        Add(hand->pointMove.get(), "Rigidbody2D", "the drag point needs a kinematic body of its own");
    }
    auto* rb = go->GetComponent<engine::Rigidbody2D>();
    if (!rb || !rb->isKinematic()) Add(go, "Rigidbody2D", "a hand needs a kinematic body");
    if (!go->CompareTag("Hand")) Add(go, "tag", "a hand is tagged \"Hand\"");
    if (!go->GetComponent<engine::Collider2D>()) Add(go, "Collider2D", "a hand needs a collider");
    // The hand's skeleton must contain an animation with this exact name. An unset skeleton was
    // reported above.
    if (hand->skeleton) NeedAnimation(hand->skeleton.get(), "SkeletonAnimation.skeletonData", "anim");
  }

  // Checks the tag and the placement of an arm's collider object, and stops at a missing collider
  // because both belong to its object.
  void CheckArm(PlayerController& player, const engine::Handle<engine::EdgeCollider2D>& edge, const char* field) {
    if (!edge) {
      Add(player.gameObject(), std::string("PlayerController.") + field, "not set");
      return;
    }
    GameObject* go = edge->gameObject();
    if (!go->CompareTag("Arm")) Add(go, "tag", "an arm collider is tagged \"Arm\"");
    // Points written in world coordinates are right only if the object adds no transform of its
    // own: on an object at (2, 0), a point stored as (1, 0) would land at (3, 0). The small
    // tolerances absorb float rounding, so a scale of 1.00005 passes and 1.001 is reported.
    const auto& t = go->transform();
    engine::Vec3 s = t.lossyScale();
    if (t.position().xy().Length() > 1e-4f || std::abs(t.rotation()) > 1e-3f || std::abs(s.x - 1) > 1e-4f ||
        std::abs(s.y - 1) > 1e-4f)
      Add(go, "position", "the arm collider's object must sit at the world origin without rotation or scale "
                          "(its points are written in world coordinates)");
  }

  // Goes through the references first, then the ragdoll, the animations and the hands, and last
  // the distance between the start nodes, which needs both hands. No step returns early, so an
  // unset field does not hide later problems.
  void CheckPlayer(PlayerController& player) {
    GameObject* go = player.gameObject();
    Need(go, player.character, "PlayerController.character");
    Need(go, player.leftRender, "PlayerController.leftRender");
    Need(go, player.rightRender, "PlayerController.rightRender");
    Need(go, player.anim, "PlayerController.anim");
    Need(go, player.skeletonHead, "PlayerController.skeletonHead");
    Need(go, player.nodeLeftHand, "PlayerController.nodeLeftHand");
    Need(go, player.nodeRightHand, "PlayerController.nodeRightHand");
    Need(go, player.boxCollider, "PlayerController.boxCollider");
    Need(go, player.eletric, "PlayerController.eletric");
    CheckArm(player, player.leftEdgeCollider, "leftEdgeCollider");
    CheckArm(player, player.rightEdgeCollider, "rightEdgeCollider");
    // Too many materials are reported as well as too few.
    if (player.Materials.size() != static_cast<size_t>(kArmsTypeCount))
      Add(go, "PlayerController.Materials",
          std::to_string(player.Materials.size()) + " materials; one per arm colour is " + std::to_string(kArmsTypeCount));
    if (player.listHingeJoint.empty()) Add(go, "PlayerController.listHingeJoint", "no joints: the ragdoll cannot fall straight");
    for (size_t i = 0; i < player.listHingeJoint.size(); ++i)
      if (!player.listHingeJoint[i]) Add(go, "PlayerController.listHingeJoint[" + std::to_string(i) + "]", "empty reference");
    // Unlike the joints above, this list may be empty; only empty entries in it are reported.
    for (size_t i = 0; i < player.renderBodys.size(); ++i)
      if (!player.renderBodys[i]) Add(go, "PlayerController.renderBodys[" + std::to_string(i) + "]", "empty reference");
    // The torso needs both the body and the sensor, and they are reported separately so that each
    // can be added on its own.
    if (GameObject* torso = player.body.get()) {
      if (!torso->GetComponent<engine::Rigidbody2D>()) Add(torso, "Rigidbody2D", "the torso needs a body");
      if (!torso->GetComponent<Sensor>()) Add(torso, "Sensor", "the torso needs a Sensor (it pins the landed body)");
    } else {
      Add(go, "PlayerController.body", "not set");
    }
    // The names come from the controller, so an animation added to its list is checked here
    // without a second list to maintain.
    if (auto* head = player.skeletonHead.get())
      for (const std::string& name : PlayerController::HeadAnimationNames())
        NeedAnimation(head, "SkeletonAnimation.skeletonData", name);
    if (auto* pose = player.anim.get()) {
      // Empty names are left out because CheckPresentation reports them. The others must be in the
      // skeleton the player poses with, not in one of the level's own.
      if (!level_.anim_Win.empty()) NeedAnimation(pose, "Level.anim_Win", level_.anim_Win);
      if (!level_.anim_Lose.empty()) NeedAnimation(pose, "Level.anim_Lose", level_.anim_Lose);
    }

    CheckHand(player, player.leftHand.get(), HandMode::Left, "leftHand");
    CheckHand(player, player.rightHand.get(), HandMode::Right, "rightHand");
    HandController* l = player.leftHand.get();
    HandController* r = player.rightHand.get();
    // A hand or node that is missing has been reported by CheckHand, so the pair is compared only
    // when both nodes are known.
    Node* ln = l ? l->currentNode.get() : nullptr;
    Node* rn = r ? r->currentNode.get() : nullptr;
    if (ln && rn) {
      // Two hands on one node get the first message only. Otherwise the distance is held against
      // the right hand's armLength less the margin: with 7.5 the limit is 6.8, so start nodes 6.5
      // apart pass and 6.9 apart are reported.
      if (ln == rn) {
        Add(r->gameObject(), "HandController.currentNode", "both hands start on " + ln->gameObject()->Path());
      } else if (float d = Vec2::Distance(Planar(ln), Planar(rn)); d > r->armLength - kRelaxedMargin) {
        Add(r->gameObject(), "HandController.currentNode",
            "the start nodes are " + Fmt(d) + " apart, more than armLength - 0.7 (" + Fmt(r->armLength - kRelaxedMargin) +
                "): the character would strain or tear at rest");
      }
    }
  }

  // The node a hint end names: the nearest one within kOnNode.
  Node* NodeAt(Vec2 p) const {
    Node* best = nullptr;
    // Starting at the limit lets one comparison do both jobs: nodes at 0.5 or further never
    // qualify, and a nearer node replaces the best so far. Of nodes at 0.4 and 0.3 the second
    // wins, and on a tie the one listed first stays.
    float bestD = kOnNode;
    for (auto& h : level_.listNodes)
      if (Node* n = h.get()) {
        float d = Vec2::Distance(Planar(n), p);
        if (d < bestD) {
          best = n;
          bestD = d;
        }
      }
    return best;
  }

  // Plays the hint lines on the board's rules: each must move a hand from the node it holds to a
  // node the other hand reaches, and the last must leave both hands on two Finish nodes.
  void CheckHints(PlayerController* player) {
    if (level_.listLineHint.empty()) {
      Add(root(), "Level.listLineHint", "no hint lines: the hint button would show nothing");
      return;
    }
    HandController* lh = player ? player->leftHand.get() : nullptr;
    HandController* rh = player ? player->rightHand.get() : nullptr;
    // The simulated state: index 0 is the left hand and 1 the right, starting on the nodes the
    // hands are set to. It is local, so the level itself is not changed by playing the hints.
    Node* held[2] = {lh ? lh->currentNode.get() : nullptr, rh ? rh->currentNode.get() : nullptr};
    // The fallback has no effect on the result: without a left hand playable is false from the
    // start and the reach is never compared.
    float reach = lh ? lh->armLength : 7.5f;
    // Once false it stays false. After a bad step it is unknown which nodes the hands hold, so
    // later lines are checked only for their points and ends, and the final Finish test is
    // dropped.
    bool playable = held[0] && held[1];
    for (size_t i = 0; i < level_.listLineHint.size(); ++i) {
      std::string field = "Level.listLineHint[" + std::to_string(i) + "]";
      engine::LineRenderer* line = level_.listLineHint[i].get();
      if (!line) {
        Add(root(), field, "empty reference");
        playable = false;
        continue;
      }
      if (line->positions.size() < 2) {
        Add(line->gameObject(), "LineRenderer.positions", "a hint line needs at least two points");
        playable = false;
        continue;
      }
      // Brings points stored in the line's local space into world space, where the nodes are
      // compared.
      auto world = [line](engine::Vec3 p) {
        return line->useWorldSpace ? p.xy() : line->transform().TransformPoint(p.xy());
      };
      // Only the first and the last point count as the move; points between them are not looked
      // at.
      Vec2 a = world(line->positions.front()), b = world(line->positions.back());
      Node* from = NodeAt(a);
      Node* to = NodeAt(b);
      if (!from) Add(line->gameObject(), "LineRenderer.positions", "starts at " + Fmt(a) + ", on no node");
      if (!to) Add(line->gameObject(), "LineRenderer.positions", "ends at " + Fmt(b) + ", on no node");
      // Comes after both ends have been reported, so lines that follow a bad step still get their
      // stray ends named.
      if (!from || !to || !playable) {
        playable = false;
        continue;
      }
      // Finds the moving hand from the node the line starts on. With the hands on A and B, a line
      // from B to C gives 1: the right hand moves, A is the other hand's node, and the state
      // becomes A and C.
      int moving = from == held[0] ? 0 : from == held[1] ? 1 : -1;
      if (moving < 0) {
        Add(line->gameObject(), "LineRenderer.positions",
            "starts at " + from->gameObject()->Path() + ", which no hand holds at that step");
        playable = false;
        continue;
      }
      Node* other = held[1 - moving];
      if (to == other) {
        Add(line->gameObject(), "LineRenderer.positions", "ends at " + to->gameObject()->Path() + ", held by the other hand");
        playable = false;
        continue;
      }
      // The same bound as CanMove uses, measured from the hand that stays: with a reach of 7.5 a
      // node 8.2 away is accepted and one 8.4 away is not. The negation also reports a distance
      // that is NaN.
      if (float d = Vec2::Distance(Planar(to), Planar(other)); !(d < reach + kOtherHandSlack)) {
        Add(line->gameObject(), "LineRenderer.positions",
            "ends at " + to->gameObject()->Path() + ", " + Fmt(d) + " from the other hand's node: out of reach (armLength + 0.8 = " +
                Fmt(reach + kOtherHandSlack) + ")");
        playable = false;
        continue;
      }
      // Reached only by a legal step, so the next line is judged from the nodes held after this
      // one.
      held[moving] = to;
    }
    // If playable is still true both held nodes are set, which is what allows reading them without
    // a null test here and in the message.
    if (playable && !(held[0]->nodeType == NodeType::Finish && held[1]->nodeType == NodeType::Finish && held[0] != held[1]))
      Add(root(), "Level.listLineHint",
          "after the hints the hands hold " + held[0]->gameObject()->Path() + " and " + held[1]->gameObject()->Path() +
              ", not two Finish nodes: the hints do not solve the level");
  }

  // A win needs the body to come to rest near finishPos: something tagged "Platform" must be there.
  void CheckLanding() {
    Vec2 finish = level_.finishPos.xy();
    bool near = false;
    for (auto* c : root()->GetComponentsInChildren<engine::Collider2D>(true)) {
      // Triggers are passed over because a falling body goes through them.
      if (!c->gameObject()->CompareTag("Platform") || c->isTrigger()) continue;
      // The closest point on the shape is used because a wide platform may have its centre far
      // away: a floor 20 wide, centred 8 to the side and with its top 0.1 below finishPos,
      // measures 0.1 and not 8. A collider without shapes is measured from its position.
      Vec2 p = c->hasShapes() ? c->ClosestPoint(finish) : Planar(c);
      if (Vec2::Distance(p, finish) < kWinDistance) near = true;
    }
    if (!near)
      Add(root(), "Level.finishPos",
          "no solid collider tagged \"Platform\" within " + Fmt(kWinDistance) + " of " + Fmt(finish) +
              ": the falling body has nowhere to come to rest for a win");
  }

  // Pictures and skeletons named by the level's renderers must exist: a missing one draws nothing.
  void CheckArt() {
    auto* assets = world_.Get<engine::Assets>();
    // A renderer with no picture name is accepted; only a name that leads to no file is reported.
    for (auto* s : root()->GetComponentsInChildren<engine::SpriteRenderer>(true))
      if (!s->picture.empty() && !assets->Exists(s->picture, engine::AssetKind::Picture))
        Add(s->gameObject(), "SpriteRenderer.picture", "no picture \"" + s->picture + "\"");
    for (auto* s : root()->GetComponentsInChildren<engine::SkeletonComponent>(true)) {
      if (s->skeletonData.empty()) {
        Add(s->gameObject(), "SkeletonAnimation.skeletonData", "not set");
      } else if (!Skeleton(s)) {
        // The library logged why when it first tried; that line becomes the reason here.
        std::string& why = skeletonFailures_[s->skeletonData];
        // Each log line that mentions the path is blanked, so Check does not report it again, and
        // the first one is kept as the reason. The reason is stored by path because a second
        // component with the same skeleton finds no log line left, yet should show the same cause.
        for (auto& line : logLines_)
          if (line.find(s->skeletonData) != std::string::npos) {
            if (why.empty()) why = line;
            line.clear();
          }
        // Used when no log line mentioned the path. It is stored too, since why refers to the map
        // entry.
        if (why.empty()) why = "missing or broken";
        Add(s->gameObject(), "SkeletonAnimation.skeletonData", "cannot load \"" + s->skeletonData + "\": " + why);
      } else if (!s->AnimationName.empty()) {
        NeedAnimation(s, "SkeletonAnimation.AnimationName", s->AnimationName);
      }
    }
  }

  engine::World& world_;
  const std::vector<fs::path>& roots_;
  Level& level_;
  Report& report_;
  fs::path file_;
  std::vector<std::string>& logLines_;  // engine error lines so far; a line used in a problem is cleared
  std::map<std::string, std::string> skeletonFailures_;  // path -> why it did not load
};

// "level_12.json" -> 12; nullopt for anything else, including "level_012.json".
std::optional<int> LevelNumber(const std::string& fileName) {
  constexpr std::string_view prefix = "level_", suffix = ".json";
  // The length test comes first and guarantees at least one character between prefix and suffix,
  // so the position computed for the suffix cannot wrap below zero.
  if (fileName.size() <= prefix.size() + suffix.size() || fileName.rfind(prefix, 0) != 0 ||
      fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0)
    return std::nullopt;
  // For "level_12.json" this is "12". The view points into fileName and is used only while that
  // string is alive.
  std::string_view digits(fileName.data() + prefix.size(), fileName.size() - prefix.size() - suffix.size());
  // Refusing a leading zero rules out level 0 as well as padded names, so no two files can stand
  // for the same number.
  if (digits.empty() || digits.front() == '0') return std::nullopt;
  int n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // A number too large for int sets ec, and text after the number, as in "level_12a.json", leaves
  // end short of the last character. Both are refused.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return n;
}

}  // namespace

// The order of the roots matters: FindLevels looks only in the first one, while Check makes them
// all available to the loader.
LevelChecker::LevelChecker(std::vector<fs::path> roots) : roots_(std::move(roots)) {}

// Returns the levels sorted by number and adds naming problems to the caller's list without
// clearing it. With no roots it returns nothing and reports nothing.
std::vector<LevelFile> LevelChecker::FindLevels(std::vector<std::string>& problems) const {
  std::vector<LevelFile> levels;
  if (roots_.empty()) return levels;
  fs::path dir = roots_.front() / "Levels";
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    problems.push_back("Levels: no folder " + dir.string());
    return levels;
  }
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    // Folders and files with other extensions are skipped without a report; only a .json file with
    // an unexpected name is a problem.
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::string name = entry.path().filename().string();
    if (auto n = LevelNumber(name)) {
      // The path is stored without its extension, the form Check expects.
      levels.push_back({*n, "Levels/" + entry.path().stem().string()});
    } else {
      problems.push_back("Levels/" + name + ": Levels: file name: the game loads level_N.json (N from 1, no leading "
                         "zeros); this file is never loaded");
    }
  }
  // A directory is read in no particular order, and the gap search below relies on ascending
  // numbers.
  std::sort(levels.begin(), levels.end(), [](const LevelFile& a, const LevelFile& b) { return a.number < b.number; });
  // Position i should hold level i + 1. With levels 1, 2 and 4, position 2 expects 3 and finds 4,
  // so level 3 is reported missing. The search stops at the first gap because every later position
  // would be off as well.
  for (size_t i = 0; i < levels.size(); ++i) {
    int expected = static_cast<int>(i) + 1;
    if (levels[i].number != expected) {
      problems.push_back("Levels/level_" + std::to_string(expected) + ".json: Levels: file name: missing, but level " +
                         std::to_string(levels[i].number) + " exists: play would stop at level " + std::to_string(expected));
      break;
    }
  }
  return levels;
}

// Returns the problems of one level, given its asset path without extension; an empty list means
// that none were found. Each call builds its own world, so nothing instantiated for one level
// carries over to the next.
std::vector<std::string> LevelChecker::Check(const std::string& levelPath) const {
  std::vector<std::string> problems;
  auto world = MakeWorld(roots_);
  // Done before anything is instantiated, so that game code run while loading finds this world.
  game::SetWorld(world.get());
  // Engine error lines (a broken skeleton, a component that refuses its fields) belong to the report.
  std::vector<std::string> logLines;
  // Copies the text, because the view need not outlast the callback. The sink refers to the local
  // logLines, so it has to be removed before this function returns.
  int sink = engine::log::AddSink([&logLines](engine::log::Level lvl, std::string_view text) {
    if (lvl == engine::log::Level::Error) logLines.emplace_back(text);
  });

  auto& assets = *world->Get<engine::Assets>();
  std::vector<std::string> errors;
  // Each step runs only if the one before it succeeded. The found path is also kept for the
  // inspector, which reads the file's raw keys.
  auto file = assets.Find(levelPath, engine::AssetKind::Prefab);
  auto prefab = file ? assets.LoadPrefab(levelPath, &errors) : nullptr;
  GameObject* go = prefab ? prefab->Instantiate(*world, nullptr, &errors) : nullptr;
  // Copied rather than moved, since the errors are needed again below to filter the log.
  problems.insert(problems.end(), errors.begin(), errors.end());
  std::string fileName = prefab ? prefab->file() : levelPath + ".json";
  // Only a file that was not found is reported here. If it was found but gave no object, the
  // reasons are left to the loader's errors and the log.
  if (!file) {
    problems.push_back(fileName + ": " + levelPath + ": file: no such level under the asset folders");
  } else if (go) {
    Report report(fileName, problems);
    if (Level* level = go->GetComponent<Level>()) {
      LevelInspector(*world, roots_, *level, report, *file, logLines).Run();
    } else {
      report.Add(go, "Level", "the root has no Level component");
    }
  }
  // Removed before the lines are read, so nothing is appended during the loop. The loop skips
  // lines blanked by CheckArt and those that contain a loader error already in the list.
  engine::log::RemoveSink(sink);
  // The loader's own lines are already complete; other engine errors are reported as they are.
  for (const auto& line : logLines)
    if (!line.empty() && std::none_of(errors.begin(), errors.end(), [&line](const std::string& e) { return line.find(e) != std::string::npos; }))
      problems.push_back(fileName + ": log: " + line);
  // The world is destroyed while the game still refers to it, so teardown code can reach it, and
  // only then is the pointer cleared so that it does not dangle. Resetting the game state last
  // keeps one level's leftovers out of the next check.
  world.reset();
  game::SetWorld(nullptr);
  game::ResetGameState();
  return problems;
}

// Turns a command argument into an asset path. For an asset folder /work/assets, both
// "/work/assets/Levels/level_3.json" and "Levels/level_3" give "Levels/level_3". An empty result
// means that the file lies outside the folder.
std::string LevelPathFromArgument(const fs::path& assetsDir, const std::string& arg) {
  std::error_code ec;
  fs::path p(arg);
  fs::path rel = p;
  // A file on disk (or any absolute path) must lie inside the asset folder; anything else is
  // already an asset path.
  if (p.is_absolute() || fs::exists(p, ec)) {
    // Both sides are made absolute and canonical first; otherwise a link or a ".." in one of them
    // would make a file inside the folder look as if it were outside.
    rel = fs::weakly_canonical(fs::absolute(p, ec), ec).lexically_relative(fs::weakly_canonical(fs::absolute(assetsDir, ec), ec));
    // An empty relative path means the two share no common root, and a leading ".." means the file
    // is above or beside the folder.
    if (rel.empty() || *rel.begin() == "..") return {};
  }
  // Only .json is cut off, so a dot elsewhere in an asset name survives.
  if (rel.extension() == ".json") rel.replace_extension();
  // The generic form uses forward slashes on every platform, as asset paths do.
  return rel.generic_string();
}

}  // namespace level_check
