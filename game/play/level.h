// The root component of a level asset: the board (nodes, the character, items, traps, features)
// and the rules of a hand move — drag start, drop-target choice, strain display, letting go, and
// the stretch check every physics step. The win and lose decisions follow in level_end.cpp.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/character/hand_listener.h"

namespace engine {
class GameObject;
class LineRenderer;
class ParticleSystem;
class SkeletonAnimation;
class SpriteRenderer;
}  // namespace engine

class HandController;
class Node;
class PlayerController;
class Items;
class Trap;
class Feature;
class HandTutorial;

class Level : public HandListener {
 public:
  // Set in the level asset.
  engine::Handle<PlayerController> player;
  std::vector<engine::Handle<Node>> listNodes;
  std::vector<engine::Handle<Items>> items;
  std::vector<engine::Handle<Trap>> traps;
  std::vector<engine::Handle<Feature>> endingFeatures;
  std::vector<engine::Handle<engine::SkeletonAnimation>> skeletons;
  std::vector<engine::Handle<engine::ParticleSystem>> particles;
  std::vector<engine::Handle<engine::GameObject>> listHide;
  engine::Handle<engine::SpriteRenderer> spItems;
  std::string spItemActive;  // picture put on spItems when a coin group is collected
  bool hasLose2 = false;
  std::string strTitle;
  std::string anim_Win, anim_Lose;
  std::string sound_Win, sound_Lose;
  bool flip_Win = false, flip_Lose = false, loop_Win = false, loop_Lose = false;
  float timeDelayWin = 0.001f, timeDelayLose = 0.001f;
  std::vector<engine::Handle<engine::LineRenderer>> listLineHint;
  engine::Handle<HandTutorial> handTutorial;
  std::vector<engine::Handle<engine::GameObject>> listBroken;
  std::vector<engine::Handle<engine::GameObject>> listLightning;
  engine::Vec3 finishPos, winPos, losePos, losePos2, targetPos;

  // Run time.
  bool IsMoving = false;
  engine::Handle<HandController> CurrentHandMove;
  engine::Handle<Node> selectedNode;
  int nTutorial = 0;

  void Init();
  void Start() override;  // the gift offer of the first frame
  void FixedUpdate() override;  // the stretch check

  void StartMove(HandController* hand) override;
  void OnMove() override;
  Node* GetSelectedNode(int nodeId);
  void StopMove() override;
  bool DragInProgress() const override { return IsMoving; }
  PlayerController* Character() const override;
  void DropHand(HandController* hand);
  void CheckEnd();
  void StopAction();
  float GetWaitTime();

  // Win and lose (level_end.cpp).
  void CheckWin();
  void CheckWin2(bool iswin);
  static std::string GetAnimnationLose2(int level);
  void HideAllNode();
  void DoLightning();

  // Starts showing the solution one step at a time.
  void OnHint() { DoHint(); }
  // Shows the next hint path, unless all are shown or the hand is still gliding.
  void DoHint();

  // Node focus for every node but `keep` (all when null).
  void FocusOnly(Node* keep);

 private:
  void StretchCheck();
  void ShowMax(int state);  // 5 = Max1, 6 = Max2
  void Win();
  void ItemLose();
  void StarLose(const std::vector<int>& reasons);
  void FallLose();

  bool tornOff_ = false;
};
