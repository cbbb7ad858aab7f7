// One of the character's two hands: holds a node, is dragged by the finger, travels to a node in
// 0.2 s when released over one, or hangs loose after letting go. The hand is a kinematic body the
// game positions directly; the drag point `pointMove` is pushed toward the finger and the hand
// follows it at no more than 100 units a second.
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/state/skin_types.h"

namespace engine {
class GameObject;
class Rigidbody2D;
class SkeletonAnimation;
class SpriteRenderer;
}  // namespace engine

class HandListener;
class Node;

enum class HandMode : int { Left = 0, Right = 1 };

class HandController : public engine::Component {
 public:
  static constexpr float kFollowSpeed = 100;  // units per second, drag point and hand alike
  static constexpr float kTravelTime = 0.2f;  // SwithNode

  ::HandMode HandMode = ::HandMode::Left;  // the field is named after its type
  engine::Handle<Node> currentNode;
  float armLength = 7.5f;
  bool isMove = false;
  bool isTravelling = false;  // on its way to a node (SwithNode): it cannot be grabbed until it lands
  engine::Handle<engine::GameObject> pointMove;
  engine::Handle<HandListener> level;  // the board the hand reports its drags to
  engine::Handle<engine::SpriteRenderer> render;
  engine::Handle<engine::SkeletonAnimation> skeleton;  // landing highlight
  engine::Handle<engine::SkeletonAnimation> inpact;    // shown instead of the sprite on a hazard
  engine::Handle<engine::Rigidbody2D> rigidbody;
  engine::Vec2 rayHandOrigin;  // the drag clamp's centre: the other hand when the drag began
  engine::Handle<HandController> handStart;

  bool IsKinematic() const;
  void ChangHandType();
  static std::string GetAnimationName(HandType type);
  void MouseDown(engine::Vec2 pos);
  void MouseDrag(engine::Vec2 pos);
  void MouseUp(engine::Vec2 pos);
  void MoveTarget(engine::Vec2 target, float time, std::function<void()> callback);
  void SwithNode(Node* node, std::function<void()> callback);
  void Highlight();
  void SetRigidbodyKinematic(bool enable, float gravityScale);
  void InPact();
  void UnInPact();
  void Refresh();

  void Start() override;
  void FixedUpdate() override;

 private:
  void SetLook(const std::string& picture, float scale);
  void PlaceDragPointOnHand();
};
