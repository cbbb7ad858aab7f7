// The pointer (mouse or first finger), polled once per frame. A window feeds it SDL events;
// headless, the runner's script feeds it with Press/Move/Release in screen pixels.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

struct Touch {
  int fingerId = 0;
  Vec2 position;  // screen pixels, origin bottom-left (like the camera's screen space)
  enum class Phase { Began, Moved, Stationary, Ended } phase = Phase::Began;
};

class Input : public System {
 public:
  int order() const override { return -100; }  // first in the frame
  void BeginFrame() override;

  // State of this frame (button 0 is the primary pointer).
  bool GetMouseButtonDown(int button) const { return button == 0 && down_; }
  bool GetMouseButtonUp(int button) const { return button == 0 && up_; }
  bool GetMouseButton(int button) const { return button == 0 && held_; }
  Vec2 mousePosition() const { return position_; }
  int touchCount() const { return held_ || down_ ? 1 : 0; }
  Touch GetTouch(int index) const;

  // Events that arrive between frames; they take effect at the next BeginFrame.
  void Press(Vec2 screen);
  void Move(Vec2 screen);
  void Release(Vec2 screen);

 private:
  struct Event { enum Kind { Press, Move, Release } kind; Vec2 pos; };
  std::vector<Event> queue_;
  bool down_ = false, up_ = false, held_ = false;
  Vec2 position_;
  Vec2 lastFramePosition_;
};

}  // namespace engine
