// The pointer (mouse or first finger) and the back key (Esc, a phone's Back), polled once per
// frame. A window feeds it SDL events; headless, the runner's script feeds it with
// Press/Move/Release in screen pixels and PressBack.
//
// Events queued between frames land together at the next BeginFrame, in order: a press and a
// release in the same frame both show (down and up true, not held afterwards).
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

class Trace;

struct Touch {
  int fingerId = 0;
  Vec2 position;  // screen pixels, origin bottom-left (like the camera's screen space)
  enum class Phase { Began, Moved, Stationary, Ended } phase = Phase::Began;
};

class Input : public System {
 public:
  // Every applied event is written to `trace` as an "input" line; null writes nothing.
  explicit Input(Trace* trace = nullptr) : trace_(trace) {}

  int order() const override { return -100; }  // first in the frame
  void BeginFrame() override;

  // State of this frame (button 0 is the primary pointer).
  bool GetMouseButtonDown(int button) const { return button == 0 && down_; }
  bool GetMouseButtonUp(int button) const { return button == 0 && up_; }
  bool GetMouseButton(int button) const { return button == 0 && held_; }
  Vec2 mousePosition() const { return position_; }
  // 1 from the frame the finger lands to the frame it lifts (that one included), else 0.
  int touchCount() const { return held_ || down_ || up_ ? 1 : 0; }
  // Touch 0 while touchCount() is 1. Ended on the frame it lifts (a tap inside one frame too),
  // Began on the frame it lands, otherwise Moved or Stationary against the previous frame.
  // Any other index gives fingerId -1 at the pointer's position, phase Ended.
  Touch GetTouch(int index) const;
  // The back key went down since the previous frame (true for this one frame).
  bool backPressed() const { return back_; }

  // Events that arrive between frames; they take effect at the next BeginFrame. A press while
  // held and a release while not held only move the pointer.
  void Press(Vec2 screen);
  void Move(Vec2 screen);
  void Release(Vec2 screen);
  void PressBack();

 private:
  struct Event { enum Kind { Press, Move, Release, Back } kind; Vec2 pos; };
  void Apply(const Event& e);

  Trace* trace_;
  std::vector<Event> queue_;
  std::vector<Event> applying_;  // this frame's events, taken out of queue_
  bool down_ = false, up_ = false, held_ = false, back_ = false;
  Vec2 position_;
  Vec2 lastFramePosition_;
};

}  // namespace engine
