// The in-play skin offer: a bubble on the play screen that offers a hand skin or a hat the player
// does not own yet, worn by a small figure inside it. It hops between the screen's anchor points
// (a 1 s move, a 2 s rest). A dragged hand held on it fills its ring over 3 s; a full ring asks for
// a rewarded video, and a video watched to the end grants and equips the skin. Everything runs on
// real time, so a paused game does not stop it.
//
// The bubble lives on the UI (screen pixels) and the hands in the world, so it finds the hands on
// it itself every frame: a hand is on it while the hand's circle, seen through the main camera,
// overlaps the bubble's circle. Coming onto it and leaving it are the bubble's trigger enter and
// exit.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/tween/tween_ref.h"
#include "game/state/skin_types.h"

namespace engine {
class GameObject;
class SkeletonGraphic;
}  // namespace engine

namespace engine::ui {
class Image;
}

class HandController;

class ItemFly : public engine::Component {
 public:
  static constexpr float kHopTime = 1.0f;     // one move between anchor points
  static constexpr float kRestTime = 2.0f;    // the wait on a point before the next hop
  static constexpr float kFillTime = 3.0f;    // a hand held on the bubble this long takes the offer
  static constexpr float kDressDelay = 0.05f; // the figure puts the offered skin on

  // Set in the widget asset.
  engine::Handle<engine::SkeletonGraphic> skeletonFly;  // the figure, with slots "hand" and "hat"
  engine::Handle<engine::ui::Image> imgBg;              // the ring's background
  engine::Handle<engine::ui::Image> imgFill;            // the ring; its fill amount is the progress
  // The anchor points on the play screen (screen objects), handed over by the level controller.
  std::vector<engine::Handle<engine::GameObject>> pointsItem;

  // State (read by the level controller and tests).
  bool isShowing = false;
  int ItemType = -1;  // 0 a hand skin, 1 a hat, -1 nothing
  int ItemId = 0;     // the offered HandType or HatType value
  bool ispause = false;  // a hand holds the bubble: hopping paused, the ring filling or full

  // Chooses the offer and starts hopping; hides at once when every skin is owned.
  void GetItem();
  // Stops hopping and destroys the widget.
  void Hide();
  // The ring is full: asks for the rewarded video and reports the offer taken.
  void OnBuyItem();
  // One hop to a random anchor point (it may be the current one).
  void ItemBuyMove();

  // The figure's attachment for an offered skin, or "" for none.
  static std::string GetHandSlot(HandType type);
  static std::string GetHatSlot(HatType type);

  // The ring's progress, 0 to 1.
  float FillAmount() const;

  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  // A hand comes onto the bubble or leaves it.
  void OnHandEnter(HandController* hand);
  void OnHandExit(HandController* hand);
  bool HandOnBubble(const HandController& hand) const;
  void ShowRing(bool show);
  void Dress(const char* slot, const std::string& attachment);
  engine::GameObject* RandomPoint();
  // An `offer` trace line: what happened, the offer, and the bubble's place (now, or `screen`).
  void TraceOffer(const char* what);
  void TraceOffer(const char* what, engine::Vec3 screen);

  engine::Random random_;  // the offer's own draws, so play's draws stay as they are
  engine::TweenRef sequence;  // the current hop
  std::string hopId_;           // the current hop's identifier
  bool hopped_ = false;          // a hop tween has been made
  engine::TweenRef fill_;        // the ring's fill; it runs on when the hand leaves
  engine::Handle<HandController> holder_;  // the hand holding the bubble
  std::array<bool, 2> onBubble_{};         // left, right: on the bubble last frame
  bool offered_ = false;  // the ring completed while held: an ad was asked for this hold
  bool granted_ = false;
};
