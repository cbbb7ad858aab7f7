// The cross-promotion panel: a rounded card with the promoted game's looping video on top and
// its name below. One panel exists for the whole app; the cross-promotion manager moves it into
// whichever screen shows it last and grows the video frame in with `curveIn`.
//
//   CrossAds (CrossAdsPanel)
//     objCrossAds   the card: background, `textGameName`, the tag; tapped through `button`
//     viewFrame     the video picture, with its own group alpha
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/support/animation_curve.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

class CrossAdsPanel : public engine::Component {
 public:
  engine::Handle<engine::GameObject> parent;  // the panel's own rectangle, what moves into a screen
  engine::Handle<engine::ui::Text> textGameName;
  engine::Handle<engine::GameObject> viewFrame;
  engine::Handle<engine::GameObject> objCrossAds;
  game::AnimationCurve curveIn;  // the ease of the frame's grow animation
  // What a tap does; the manager sets it (one action: setting it replaces the last one).
  std::function<void()> OnClickCross;
  // The card's button, whose tap runs ClickCrossAds, and the small tag label ("more games").
  engine::Handle<engine::ui::Button> button;
  engine::Handle<engine::ui::Text> textTag;

  const char* TypeName() const override { return "CrossAdsPanel"; }

  void Awake() override;
  // The tap: runs OnClickCross when there is one.
  void ClickCrossAds();
};
