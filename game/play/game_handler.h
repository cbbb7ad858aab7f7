// Turns the finger (or mouse) into hand moves: picks the hand nearer to a new touch, keeps it at
// its starting offset from the finger while dragging, and ends the drag on release.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

class HandController;

class GameHandler : public engine::Component {
 public:
  engine::Vec2 startPos;
  engine::Vec2 offset;
  bool isMove = false;
  engine::Handle<HandController> hand;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  void OnMouseDown0();
  void OnMouseUp0();
  void OnMouseDrag0();
  // The pointer in screen pixels.
  engine::Vec2 GetPos() const;

 private:
  // The pointer through the main camera; only x and y are used.
  engine::Vec2 PointerWorld() const;
};
