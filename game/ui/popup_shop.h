// The shop: hand skins, hats, arm colours and background themes on four tabs. An owned skin is
// chosen with one tap, a locked one after a rewarded video; the character and the play field
// change at once. It opens behind the white flash and stops game time while it is up.
#pragma once

#include <vector>

#include "engine/core/handle.h"
#include "game/ui/widgets.h"

namespace engine {
class GameObject;
class TypeRegistry;
}  // namespace engine
namespace engine::ui {
class Image;
class Toggle;
}  // namespace engine::ui

class FadeScene;
class ItemHandShop;
class ItemHat;
class ItemArms;
class ItemThemeShop;
enum class HandType : int;
enum class HatType : int;
enum class ArmsType : int;
enum class ThemeType : int;

class PopupShop : public BasePopup {
 public:
  engine::Handle<BaseButton> buttonBack;
  engine::Handle<engine::ui::Toggle> toggleHand;
  engine::Handle<engine::ui::Toggle> ToggleTheme;
  engine::Handle<engine::ui::Toggle> ToggleHat;
  engine::Handle<engine::ui::Toggle> ToggleArms;
  engine::Handle<engine::ui::Image> background;
  engine::Handle<engine::ui::Image> checkmaskHand;
  engine::Handle<engine::ui::Image> checkmaskHat;
  engine::Handle<engine::ui::Image> checkmaskTheme;
  engine::Handle<engine::ui::Image> checkmaskArms;
  engine::Handle<engine::GameObject> hand;
  engine::Handle<engine::GameObject> theme;
  engine::Handle<engine::GameObject> hat;
  engine::Handle<engine::GameObject> arms;
  // One cell per skin value, in value order: cell i stands for value i.
  std::vector<engine::Handle<ItemHandShop>> listItemHands;
  std::vector<engine::Handle<ItemThemeShop>> listItemThemes;
  std::vector<engine::Handle<ItemHat>> listItemHats;
  std::vector<engine::Handle<ItemArms>> listItemArms;
  engine::Handle<FadeScene> fadeScene;
  bool allowClickClose = false;  // set once the opening flash has cleared

  void Awake() override;
  void OnOpen();
  void OnExit();
  // The back key is the close button, also while the shop is still opening.
  void OnBack() override { OnExit(); }
  // Between OnOpen and the flash turning white: not shown yet, but the back key is the shop's.
  bool IsOpening() const { return opening_; }

  void OnShowHand();
  void OnShowHat();
  void OnShowArms();
  void OnShowTheme();
  void OnSelectedHand(HandType value);
  void OnSelectedHat(HatType value);
  void OnSelectedArms(ArmsType value);
  void OnSelectedTheme(ThemeType value);

 private:
  void ShowPage(const engine::GameObject* page);
  void Tint();
  void Shown();
  void RefreshHands();
  void RefreshThemes();
  void RefreshHats();
  void RefreshArms();
  bool opening_ = false;
};

void RegisterShopComponents(engine::TypeRegistry& types);
