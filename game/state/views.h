// The full-screen views as the parts below the view flow see them: which one is shown, and the
// switches between them. The view controller implements it; the level controller, the popups and
// the screen buttons reach it through Current(), so none of them depends on the view flow.
#pragma once

#include <functional>

enum class ViewState : int { GamePlay = 0, Main = 1, SelectLevel = 2 };

class Views {
 public:
  ViewState viewState = ViewState::Main;

  virtual void ShowGamePlay() = 0;
  virtual void ShowMain() = 0;
  virtual void ShowLevel() = 0;
  virtual void OpenShop() = 0;
  // The revive offer after a trap hit: `callback` gets true when the revive was earned, false
  // when the offer was declined or ran out.
  virtual void OpenRevive(std::function<void(bool)> callback) = 0;
  // The gift offer at the start of a level.
  virtual void OpenGift() = 0;

  // The view controller on screen, or null.
  static Views* Current();
  // Play is the view shown.
  static bool InGamePlay();

 protected:
  ~Views() = default;
};
