// The three full-screen views (play, the main menu, the level list), the music of each, and the
// loading bar that hands over to play at start-up.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/state/views.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Image;
}

class LoadingScreen;
class ListLevel;
class PopupGif;
class PopupRevive;

class ViewController : public engine::Component, public Views {
 public:
  static inline engine::Handle<ViewController> Instance;

  engine::Handle<engine::GameObject> gamePlay;
  engine::Handle<engine::GameObject> mainView;
  engine::Handle<ListLevel> listLevel;
  engine::Handle<PopupRevive> popupRevive;
  engine::Handle<PopupGif> popupGif;
  engine::Handle<LoadingScreen> loading;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void ShowGamePlay() override;
  void ShowMain() override;
  void ShowLevel() override;
  void OpenShop() override;
  void OpenRevive(std::function<void(bool)> callback) override;
  void OpenGift() override;

 private:
  void Show(ViewState state);
};

// The start-up progress bar: fills over 10 s along its curve, then hands over.
class LoadingScreen : public engine::Component {
 public:
  static constexpr float duration = 10;

  engine::Handle<engine::GameObject> container;
  engine::Handle<engine::ui::Image> slider;

  void Start() override;
  void Update() override;
  void Run(std::function<void()> onComplete);

 private:
  // What play animates with is read on the frame after the bar first shows, so the first frame
  // comes up without it.
  bool preloadPending_ = false;
  int64_t runFrame_ = 0;
};
