/*
 * Describes the play, character and level element components to the engine's type registry. Each
 * statement registers one type under a string name, and most go on to chain Field calls that pair
 * a name with a pointer to a public member. A member without a Field call is unknown to the
 * registry through this code. The includes supply the full class definitions, which the member
 * pointers need.
 */
#include "game/play/register_play.h"

#include "engine/anim/skeleton_animation.h"
#include "engine/core/reflect.h"
#include "engine/physics/colliders.h"
#include "engine/physics/hinge_joint2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/character/hand_controller.h"
#include "game/character/player_controller.h"
#include "game/character/rope_parts.h"
#include "game/character/sensor.h"
#include "game/elements/element_bases.h"
#include "game/elements/hand_tutorial.h"
#include "game/play/game_controller.h"
#include "game/play/game_handler.h"
#include "game/board/hand_node.h"
#include "game/play/level.h"
#include "game/board/node.h"
#include "game/support/fx_player.h"
#include "game/ui/fade_scene.h"
#include "game/ui/popup_win.h"
#include "engine/ui/text.h"

// The compiler checks the member pointer but not the string beside it: renaming a member breaks
// the build here until the pointer follows, while the registered name stays as written. The
// strings repeat the members' own spelling, odd ones such as inpact, eletric and btnSkillLingtning
// included.
void RegisterPlayComponents(engine::TypeRegistry& types) {
  // Level::CheckWin compares nodeType with Finish, so this field decides which nodes can end a
  // level. The nodeId it also compares is not registered here.
  types.Register<Node>("Node")
      .Field("nodeType", &Node::nodeType)
      .Field("skeleton", &Node::skeleton)
      .Field("render", &Node::render);
  types.Register<HandNode>("HandNode").Field("body", &HandNode::body).Field("joint2D", &HandNode::joint2D);
  // Covers the whole "Set in the level asset" block of level.h. The run-time members (IsMoving,
  // CurrentHandMove, selectedNode, nTutorial) are left out on purpose of that split, so a new
  // member meant for the asset needs its own Field line here. Members with an initializer, such as
  // timeDelayWin at 0.001, start from that value before anything is set through the registry.
  types.Register<Level>("Level")
      .Field("player", &Level::player)
      .Field("listNodes", &Level::listNodes)
      .Field("items", &Level::items)
      .Field("traps", &Level::traps)
      .Field("endingFeatures", &Level::endingFeatures)
      .Field("skeletons", &Level::skeletons)
      .Field("particles", &Level::particles)
      .Field("listHide", &Level::listHide)
      .Field("spItems", &Level::spItems)
      .Field("spItemActive", &Level::spItemActive)
      .Field("hasLose2", &Level::hasLose2)
      .Field("strTitle", &Level::strTitle)
      .Field("anim_Win", &Level::anim_Win)
      .Field("anim_Lose", &Level::anim_Lose)
      .Field("sound_Win", &Level::sound_Win)
      .Field("sound_Lose", &Level::sound_Lose)
      .Field("flip_Win", &Level::flip_Win)
      .Field("flip_Lose", &Level::flip_Lose)
      .Field("loop_Win", &Level::loop_Win)
      .Field("loop_Lose", &Level::loop_Lose)
      .Field("timeDelayWin", &Level::timeDelayWin)
      .Field("timeDelayLose", &Level::timeDelayLose)
      .Field("listLineHint", &Level::listLineHint)
      .Field("handTutorial", &Level::handTutorial)
      .Field("listBroken", &Level::listBroken)
      .Field("listLightning", &Level::listLightning)
      .Field("finishPos", &Level::finishPos)
      .Field("winPos", &Level::winPos)
      .Field("losePos", &Level::losePos)
      .Field("losePos2", &Level::losePos2)
      .Field("targetPos", &Level::targetPos);
  // Mostly scene references for the screen. The state that decides an ending, such as IsPlaying,
  // IsEnding, isHint and countLose, is not registered, so it does not come through these fields.
  types.Register<GameController>("GameController")
      .Field("backgrounds", &GameController::backgrounds)
      .Field("itemPos", &GameController::itemPos)
      .Field("particle", &GameController::particle)
      .Field("fadeScene", &GameController::fadeScene)
      .Field("popupWin", &GameController::popupWin)
      .Field("txtCoin", &GameController::txtCoin)
      .Field("txtLevel", &GameController::txtLevel)
      .Field("txtTitle", &GameController::txtTitle)
      .Field("buttonBack", &GameController::buttonBack)
      .Field("buttonShop", &GameController::buttonShop)
      .Field("btnHint", &GameController::btnHint)
      .Field("btnSkillLingtning", &GameController::btnSkillLingtning)
      .Field("buttonSkip", &GameController::buttonSkip)
      .Field("gpUi", &GameController::gpUi)
      .Field("pointsItem", &GameController::pointsItem);
  // Registered by name alone, with no fields, as are LinkLineMove and IgnoreCollision below.
  types.Register<GameHandler>("GameHandler");
  // currentNode is the same member CheckWin reads, so a node set through this field counts as held
  // just like one reached in play.
  types.Register<HandController>("HandController")
      .Field("HandMode", &HandController::HandMode)
      .Field("currentNode", &HandController::currentNode)
      .Field("armLength", &HandController::armLength)
      .Field("pointMove", &HandController::pointMove)
      .Field("level", &HandController::level)
      .Field("render", &HandController::render)
      .Field("skeleton", &HandController::skeleton)
      .Field("inpact", &HandController::inpact);
  // leftHand and rightHand matter beyond display: with either one null, CheckWin returns before
  // any decision, and BothHandsHolding reports false, which sends a trap loss down its shorter
  // path.
  types.Register<PlayerController>("PlayerController")
      .Field("character", &PlayerController::character)
      .Field("leftHand", &PlayerController::leftHand)
      .Field("rightHand", &PlayerController::rightHand)
      .Field("leftRender", &PlayerController::leftRender)
      .Field("rightRender", &PlayerController::rightRender)
      .Field("anim", &PlayerController::anim)
      .Field("skeletonHead", &PlayerController::skeletonHead)
      .Field("leftEdgeCollider", &PlayerController::leftEdgeCollider)
      .Field("rightEdgeCollider", &PlayerController::rightEdgeCollider)
      .Field("body", &PlayerController::body)
      .Field("nodeLeftHand", &PlayerController::nodeLeftHand)
      .Field("nodeRightHand", &PlayerController::nodeRightHand)
      .Field("read", &PlayerController::read)
      .Field("Materials", &PlayerController::Materials)
      .Field("renderBodys", &PlayerController::renderBodys)
      .Field("listHingeJoint", &PlayerController::listHingeJoint)
      .Field("boxCollider", &PlayerController::boxCollider)
      .Field("eletric", &PlayerController::eletric);
  types.Register<Sensor>("Sensor").Field("body", &Sensor::body).Field("enable", &Sensor::enable);
  types.Register<Rope>("Rope")
      .Field("player", &Rope::player)
      .Field("startPos", &Rope::startPos)
      .Field("rope", &Rope::rope)
      .Field("edgeCollider", &Rope::edgeCollider)
      .Field("collMask", &Rope::collMask);
  types.Register<LineUpdate>("LineUpdate").Field("dot", &LineUpdate::dot).Field("target", &LineUpdate::target);
  types.Register<LinkLineMove>("LinkLineMove");
  types.Register<Balance>("Balance").Field("targetRotation", &Balance::targetRotation).Field("force", &Balance::force);
  types.Register<IgnoreCollision>("IgnoreCollision");
  types.Register<FxPlayer>("FxPlayer").Field("particle", &FxPlayer::particle);
  // Level::handTutorial points to this type, and HideAllNode stops it through that handle while a
  // hint is on.
  types.Register<HandTutorial>("HandTutorial")
      .Field("skeleton", &HandTutorial::skeleton)
      .Field("IsMove", &HandTutorial::IsMove)
      .Field("line", &HandTutorial::line);
  // The bases, so a level can already list its items and ending features.
  types.Register<Items>("Items").Field("itemsType", &Items::itemsType).Field("isActivated", &Items::isActivated);
  // Win, the losses and DoActionTrap reach features through this base type, by way of
  // Level::endingFeatures.
  types.Register<Feature>("Feature").Field("isActivated", &Feature::isActivated);
}
