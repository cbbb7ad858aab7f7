// What the EventSystem sends to UI components. A component takes an event by deriving from the
// matching handler interface; the event goes to the nearest object, from the one under the
// pointer up through its parents, that has a component taking it.
#pragma once

#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

struct PointerEventData {
  Vec2 position;        // screen pixels, origin bottom-left
  Vec2 pressPosition;   // where the current press began
  Vec2 delta;           // pointer movement since the previous frame, screen pixels
  float scrollDelta = 0;  // wheel steps; positive scrolls towards the top of a list
  bool dragging = false;
  GameObject* pointerPress = nullptr;  // object that took the press, if any
  GameObject* hovered = nullptr;       // topmost raycast target under the pointer
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};

// Sent to the components that took the pointer down, when it lifts (or when a drag elsewhere
// takes the press over).
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};

// Down and up on the same object, without a drag taking the press over in between.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};

// At the press, to the object that would take a drag (a scroll list stops its glide here).
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(const PointerEventData& e) = 0;
};

class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& e) = 0;
};

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};

class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& e) = 0;
};

class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(const PointerEventData& e) = 0;
};

}  // namespace engine::ui
