// A vertical scroll view: dragging moves `content` (a child of the viewport) up and down, a flick
// glides on and slows down (inertia), and content pulled past an end springs back (elastic).
// Runs on real time, so lists scroll while the game is paused.
//
// The scroll position is how far the content's top edge has moved up past the viewport's top
// edge, in canvas units: 0 shows the top, maxScroll() the bottom.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
bool ReadField(const FieldReader& r, LoadContext& ctx, MovementType& out);  // "Elastic", ... or 0..2

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  // --- fields ---
  Handle<RectTransform> content;
  Handle<RectTransform> viewport;  // empty: this object's own rectangle
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;         // seconds to spring back from past an end
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the speed left after one second of gliding
  float scrollSensitivity = 40;     // canvas units per wheel step

  UiEvent<float> onValueChanged;  // the normalized position, when the position changes
  UiEvent<> onBeginDrag;
  UiEvent<> onEndDrag;

  const char* TypeName() const override { return "ScrollRect"; }

  float scrollPosition() const;
  // Moves the content now (no clamping: an elastic view springs back afterwards).
  void SetScrollPosition(float position);
  float maxScroll() const;
  float viewportHeight() const;
  float contentHeight() const;
  // 1 at the top, 0 at the bottom (1 when everything fits).
  float normalizedPosition() const;
  void ScrollToNormalized(float v);
  // Canvas units per second, positive while moving towards the bottom.
  float velocity() const { return velocity_; }
  void StopMovement() { velocity_ = 0; }
  bool dragging() const { return dragging_; }

  RectTransform* viewRect() const;

  void OnInitializePotentialDrag(const PointerEventData& e) override;
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;
  void OnScroll(const PointerEventData& e) override;
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The pointer's height in viewport units.
  float PointerHeight(Vec2 screen) const;
  // How far `position` lies past the ends (negative above the top).
  float Overshoot(float position) const;
  void NotifyIfMoved();

  bool dragging_ = false;
  float velocity_ = 0;
  float dragStartPointer_ = 0;
  float dragStartPosition_ = 0;
  float previousPosition_ = 0;
  float notifiedPosition_ = 0;
};

}  // namespace engine::ui
