// The second chance after a trap hit: a five-second countdown ring over a paused game. Watching
// a rewarded video before it runs out revives the character; letting it run out, or declining,
// loses the level. The opener learns the outcome through its callback, once.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/handle.h"
#include "engine/tween/tween_ref.h"
#include "game/ui/widgets.h"

namespace engine::ui {
class Image;
}

class PopupRevive : public BasePopup {
 public:
  static constexpr float kCountDown = 5;  // seconds of the ring

  engine::Handle<engine::ui::Image> imagefill;
  engine::Handle<BaseButton> btnNoThanks;
  bool allowClickClose = false;
  std::function<void(bool)> callback;
  engine::Sequence sequence;
  bool isRevive = false;
  // The button the layout gives to OnReviverButtonClick.
  engine::Handle<BaseButton> btnRevive;

  void Awake() override;
  // Opens for one trap hit; `cb` hears true (revived) or false (not revived).
  void OnOpen(std::function<void(bool)> cb);
  void OnReviverButtonClick();
  void OnExit();
  // Back declines, as the decline button does.
  void OnBack() override { OnExit(); }

 private:
  void CountDown();
  // Hands the outcome over and forgets the callback: whatever comes later hears nothing.
  void Answer(bool revived);

  bool answered_ = false;  // the outcome has been handed over for this opening
  int ticks_ = 0;          // countdown ticks played
  uint32_t opening_ = 0;   // tells a reward for this opening from one for an earlier opening
};
