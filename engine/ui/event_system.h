// Turns the pointer into UI events. Every frame, right after Input has polled, it finds the
// topmost raycast target under the pointer (later canvases and later siblings are on top; canvas
// groups that do not block raycasts let touches through) and sends pointer down, up, click, drag
// and scroll to the nearest object, from that target up through its parents, that takes them.
//
// It never consumes the pointer: Input still reports every touch to the rest of the game (the
// board reads it too; the game locks the board itself while a button is held).
//
//   world.AddService<Input>();
//   world.AddService<ui::EventSystem>(world);
#pragma once

#include <vector>

#include "engine/core/handle.h"
#include "engine/core/world.h"
#include "engine/ui/pointer_events.h"

namespace engine::ui {

class Graphic;

struct RaycastHit {
  Graphic* graphic = nullptr;
  GameObject* gameObject = nullptr;
};

class EventSystem final : public System {
 public:
  explicit EventSystem(World& world) : world_(world) {}

  int order() const override { return -90; }  // after Input (-100)
  void BeginFrame() override;

  // Screen pixels the pointer must travel from the press before a drag starts.
  float dragThreshold = 10;

  // Raycast targets under a screen point, topmost first.
  std::vector<RaycastHit> RaycastAll(Vec2 screen) const;
  // The topmost one's object, or null.
  GameObject* Raycast(Vec2 screen) const;
  // Whether the pointer is over a raycast target of the UI.
  bool IsPointerOverUi() const;

  // A wheel step (positive towards the top), sent to the scroll handler under the point.
  void Scroll(Vec2 screen, float steps);

  // The object that took the current press, and the one being dragged (null when none).
  GameObject* pressTarget() const { return pressObject_.get(); }
  GameObject* dragTarget() const { return dragging_ ? dragObject_.get() : nullptr; }

 private:
  void PointerDown(Vec2 p);
  void PointerMove(Vec2 p);
  void PointerUp(Vec2 p);
  void CancelPress();
  void ReleaseReceivers();
  const PointerEventData& Refresh();

  World& world_;
  PointerEventData data_;
  Vec2 lastPosition_;
  bool pressed_ = false;
  bool dragging_ = false;
  Handle<GameObject> hovered_;
  Handle<GameObject> pressObject_;
  std::vector<Handle<Component>> pressReceivers_;  // got the down: they get the up
  Handle<GameObject> clickObject_;
  Handle<GameObject> dragObject_;
};

}  // namespace engine::ui
