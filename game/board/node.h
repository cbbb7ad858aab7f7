// An anchor point a hand can hold. Its id is its index in the level's node list.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class SkeletonAnimation;
class SpriteRenderer;
}  // namespace engine

enum class NodeType : int { Normal = 0, Finish = 1 };

class Node : public engine::Component {
 public:
  NodeType nodeType = NodeType::Normal;
  bool hasHand = false;
  engine::Handle<engine::SkeletonAnimation> skeleton;  // focus highlight, shown while the drop target
  engine::Handle<engine::SpriteRenderer> render;       // the anchor's sprite, hidden while held
  int nodeId = 0;
  bool isHide = false;

  void Awake() override;
  void Focus(bool isfocus);
  void ShowRender(bool isShow);
  // Fades the node out over `time` and deactivates it; once only.
  void FadeOut(float time);
  void SetID(int id) { nodeId = id; }
};
