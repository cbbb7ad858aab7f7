// The level controller: loads a level by number under itself, owns the play-state flags every
// other part of play consults, and moves play on (replay, next level, the end of a level).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/board/play_flags.h"
#include "game/elements/items_host.h"
#include "game/elements/level_host.h"
#include "game/state/skin_view.h"

namespace engine {
class GameObject;
class ParticleSystem;
class SkeletonAnimation;
class SpriteRenderer;
}  // namespace engine

namespace engine::ui {
class Text;
}

class BaseButton;
class PopupWin;
class FadeScene;
class Level;
class Trap;
class Items;
class ItemFly;

// Carries the play-state flags (IsPlaying, IsEnding, IsLockHande, isHint) as PlayFlags, and
// reacts to collected items as their ItemsHost and to traps and features as their LevelHost.
class GameController : public engine::Component,
                       public PlayFlags,
                       public SkinView,
                       public ItemsHost,
                       public LevelHost {
 public:
  static inline engine::Handle<GameController> Instance;
  static constexpr float kHintDelay = 0.2f;  // from a (re)load to the first hint step
  static constexpr float kItemFlyDelay = 0.2f;  // from a (re)load to the skin offer

  // Set on the play screen.
  engine::Handle<engine::ui::Text> txtCoin;
  engine::Handle<engine::ui::Text> txtLevel;
  engine::Handle<engine::ui::Text> txtTitle;
  engine::Handle<BaseButton> buttonBack;
  engine::Handle<BaseButton> buttonShop;
  engine::Handle<BaseButton> btnHint;
  engine::Handle<BaseButton> btnSkillLingtning;
  engine::Handle<BaseButton> buttonSkip;
  engine::Handle<engine::GameObject> gpUi;
  std::vector<engine::Handle<engine::GameObject>> pointsItem;
  std::vector<engine::Handle<engine::SpriteRenderer>> backgrounds;
  engine::Handle<engine::GameObject> itemPos;
  engine::Handle<engine::ParticleSystem> particle;
  engine::Handle<FadeScene> fadeScene;
  engine::Handle<PopupWin> popupWin;

  // State.
  engine::Handle<Level> level;
  int countLose = 0;
  bool isbroken = false;
  int match_Coin = 0;
  engine::Vec2 ItemPos;
  engine::Handle<ItemFly> itemfly;  // the skin offer of the level on screen

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void LoadLevel();
  // Rebuilds the current level; false when its asset is missing or broken (the error is logged).
  bool LoadDataLevel(bool sendevent);
  void ClearLevel();
  // The highest level at or below `n` that has a level file (0 when none), and the last one.
  static int PlayableLevel(int n);
  static int LastLevel();
  void OnReplay();
  void OnNextLevel();
  void OnEndGame(bool iswin);
  void ShowInpact(engine::Vec2 point) override;
  void OnHome();
  void OnShop();
  void OnSkip();
  void OnHint();
  void OnSkillLingtning();
  void OnCoinChange(int value, bool in_match) override;
  // A fresh skin offer for the level on screen (the previous one goes), and its removal.
  void ShowItemFly();
  void HideItemFly();

  // Skins (the catalogue's changes reach the level on screen through these).
  void ChangeBackground() override;
  void ChangeHandType() override;
  void ChangeHatType() override;
  void ChangeArmsType() override;
  std::string GetTheme() const;

  // A trap's contact runs the trap's own attack; a loss to a trap plays the character's side by
  // the trap's kind (trap_reactions.cpp).
  void ActiveTrap(Trap* trap) override;
  void TrapHandler(Trap* trap) override;
  // The step every trap loss shares: the board fades away, the ending features stand down (when
  // asked) and the failure sound plays.
  void DoActionTrap(bool isActiveFeture);
  // A collected item, by kind: a normal item flies; a coin group lights the indicator first; a
  // star group handles itself.
  void ItemsHandler(Items* items) override;
  engine::GameObject* LevelObject() override;
  PlayerController* Player() override;
  HandController* CurrentHandMove() override;
  void SetMoving(bool moving) override;
  void DropHand(HandController* hand) override;
  void CheckEnd() override;
  engine::SpriteRenderer* ItemsIndicator() override;
  void LightItemsIndicator() override;

  // The instance for game code that runs only while a level is on screen.
  static GameController* Get() { return Instance.get(); }

 private:
  void TraceLevel(const char* what);
  // Builds level `n` under the controller; null (with the error logged) when its file is broken.
  Level* InstantiateLevel(int n);
  void SetLightningIdle();
  // The character's side of a trap loss (trap_reactions.cpp): it lets go and falls, is caught
  // where it hangs, or is hit by a blast or an egg. Each ends the level.
  void TrapFall(bool isActiveFeture);
  void TrapCaught();
  void TrapBoom();
  void TrapEggs();
  bool BothHandsHolding();
  // A rewarded video; `reward` runs only when the reward is earned.
  void RequestRewarded(std::function<void()> reward);
};
