// The character of a level: two hands, a ragdoll body hanging between them, the head with its
// face animations, the two arms, and the full-figure end pose used to show a win or a loss.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/line_renderer.h"

namespace engine {
class BoxCollider2D;
class EdgeCollider2D;
class GameObject;
class HingeJoint2D;
class SkeletonAnimation;
class SpriteRenderer;
}  // namespace engine

class HandController;

enum class FolowState : int { Normal = 0, UpLeft = 1, DownLeft = 2, UpRight = 3, DownRight = 4, Max1 = 5, Max2 = 6 };

class PlayerController : public engine::Component {
 public:
  // The head's animations the board plays by name: strained, at the limit, torn off (1 to 4).
  static constexpr const char* kHeadStrain = "z-lose-max3";
  static constexpr const char* kHeadLimit = "z-lose-max4";
  static constexpr const char* kHeadFallPrefix = "z-roi";
  static constexpr int kHeadFalls = 4;
  // Every head animation the game plays: the follow and rest faces and the three above.
  static std::vector<std::string> HeadAnimationNames();

  static constexpr float kWinDistance = 4;

  engine::Handle<engine::GameObject> character;
  engine::Handle<HandController> leftHand, rightHand;
  engine::Handle<engine::LineRenderer> leftRender, rightRender;
  engine::Handle<engine::SkeletonAnimation> anim;
  engine::Handle<engine::SkeletonAnimation> skeletonHead;
  engine::Handle<engine::EdgeCollider2D> leftEdgeCollider, rightEdgeCollider;
  engine::Handle<engine::GameObject> body;
  engine::Handle<engine::GameObject> nodeLeftHand, nodeRightHand;
  engine::LineMaterial read;
  std::vector<engine::LineMaterial> Materials;
  std::vector<engine::Handle<engine::SpriteRenderer>> renderBodys;
  std::vector<engine::Handle<engine::HingeJoint2D>> listHingeJoint;
  engine::Handle<engine::BoxCollider2D> boxCollider;
  engine::Handle<engine::SkeletonAnimation> eletric;
  FolowState folowState = FolowState::Normal;
  engine::LineMaterial normal;

  void Start() override;
  void Update() override;  // the arm pass

  void ChangeHandType();
  void ChangeHatType();
  void ChangeArmsType();
  void SetKimanticAll(bool value, float gravityScale);
  // The gravity scale of the torso and every limb (the hands keep their own).
  void SetBodyGravity(float gravityScale);
  void SetKimanticHandDelay(HandController* hand, float gravityScale);
  void SetKimanticHandDelay2(HandController* hand, float gravityScale);
  void ChangeType();
  void ChangeType2();
  void FadeJointAngleLimits(engine::HingeJoint2D* joint);
  void FixedPos();
  void ChangeArmLength(float length);
  bool HasFinishNode() const;
  bool hasWin(engine::Vec2 finishPos) const;
  HandController* GetHandInNode(int nodeId) const;
  engine::Vec2 GetBodyPos() const;
  void InPact(HandController* hand);
  void UnInPact(HandController* hand);
  void BodyInPact();
  void UnBodyInPact();
  void HeadFolow(HandController* handmove);
  void HeadBe();
  void HeadRing(bool isRing) { (void)isRing; }
  void SetReadHand(bool active);
  void DoWin(engine::Vec2 pos, const std::string& animatinName, bool loop, bool flip);
  void DoLose(engine::Vec2 pos, const std::string& animatinName, bool loop, bool flip);
  void DoloseTrap(engine::Vec2 pos, const std::string& animatinName, bool loop, bool flip);
  void SetAnimation(const std::string& animatinName, bool loop);
  void SwithObject(float time, std::function<void()> action);
  void FadeShow();
  std::string GetHeadAnimnationName() const;
  // Plays `name` on the head, track 0.
  void PlayHead(const std::string& name, bool loop);

 private:
  // The first hand at once, the other after `delay` real seconds, then `ragdoll`.
  void LetGoInTurn(HandController* hand, float gravityScale, float delay, void (PlayerController::*ragdoll)());
  // Runs `fn` on the end-pose skeleton, activated for the change, then restores its active flag.
  void WithEndPoseActive(const std::function<void(engine::SkeletonAnimation&)>& fn);
  void EndPose(engine::Vec2 pos, const std::string& name, bool loop, bool flip);
  void ArmPass(engine::GameObject* wrist, HandController* hand, engine::LineRenderer* line,
               engine::EdgeCollider2D* edge);
};
