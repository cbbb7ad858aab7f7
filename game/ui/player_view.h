// The main menu's live decoration: the character hanging by its two stretchy arms from two
// anchors and swinging. The hanging itself (the springs from the anchors to the body, gravity)
// is in the menu layout; this draws the arms, turns the hands along them and, every 3 or 4 real
// seconds, gives the body a new mass of 5, 6 or 7, which keeps the figure moving.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/state/skin_types.h"

namespace engine {
class GameObject;
class LineRenderer;
class SkeletonAnimation;
class SpriteRenderer;
class TypeRegistry;
}  // namespace engine

class PlayerView : public engine::Component {
 public:
  static constexpr float kTurnRadius = 0.5f;  // closer than this, a hand keeps its last turn

  engine::Handle<engine::GameObject> leftHand;
  engine::Handle<engine::GameObject> rightHand;
  engine::Handle<engine::LineRenderer> leftRender;
  engine::Handle<engine::LineRenderer> rightRender;
  engine::Handle<engine::GameObject> body;  // carries the rigid body
  engine::Handle<engine::GameObject> nodeLeftHand;
  engine::Handle<engine::GameObject> nodeRightHand;

  void Start() override;
  void Update() override;

  // Real seconds until the next change of mass.
  float timeToNextMass() const { return wait_; }

 private:
  void Arm(engine::GameObject* node, engine::GameObject* hand, engine::LineRenderer* line);
  void ChangeMass();
  void Wait();

  // Counted on the frame's real time rather than a delayed call: the play view kills every
  // delayed call on a replay, and the menu's timer must outlive that.
  float wait_ = 0;
};

// Dresses the menu's figure in the player's chosen skins: the hand pictures, the hat on the
// head's skeleton, and the arm colour on the arms and the body parts. As the menu shows, and again
// whenever a choice changes while it is up (the shop opens over the menu).
class PlayerViewDress : public engine::Component {
 public:
  std::vector<engine::Handle<engine::SpriteRenderer>> hands;
  engine::Handle<engine::SkeletonAnimation> head;
  std::vector<engine::Handle<engine::LineRenderer>> arms;
  std::vector<engine::Handle<engine::SpriteRenderer>> bodyParts;

  void OnEnable() override { Dress(); }
  void Update() override;

 private:
  void Dress();
  HandType hand_ = HandType::Normal;
  HatType hat_ = HatType::Normal;
  ArmsType arms_ = ArmsType::Normal;
};

void RegisterPlayerViewComponents(engine::TypeRegistry& types);
