/*
 * The feeding calls only queue events; BeginFrame clears the one-frame flags and replays the queue
 * through Apply, so queries made between two BeginFrames see one steady state. Of the four flags,
 * held_ alone carries over to the next frame. GetTouch derives its phase from the flags and the
 * position saved before the replay.
 */
#include "engine/input/input.h"

#include "engine/core/trace.h"

namespace engine {

void Input::Press(Vec2 screen) { queue_.push_back({Event::Press, screen}); }
void Input::Move(Vec2 screen) { queue_.push_back({Event::Move, screen}); }
void Input::Release(Vec2 screen) { queue_.push_back({Event::Release, screen}); }
void Input::PressBack() { queue_.push_back({Event::Back, {}}); }

void Input::BeginFrame() {
  down_ = up_ = back_ = false;
  lastFramePosition_ = position_;
  // Swapped out first: nothing fed during the frame can land in this one. The two lists trade
  // places every frame and keep their storage.
  applying_.clear();
  applying_.swap(queue_);
  for (const Event& e : applying_) Apply(e);
}

void Input::Apply(const Event& e) {
  if (e.kind == Event::Back) {
    back_ = true;
    if (trace_) TraceLine(*trace_, "input").Str("what", "back");
    return;
  }
  position_ = e.pos;
  const char* what = "move";
  if (e.kind == Event::Press) {
    what = "down";
    if (!held_) down_ = held_ = true;
  } else if (e.kind == Event::Release) {
    what = "up";
    if (held_) {
      up_ = true;
      held_ = false;
    }
  }
  if (trace_) TraceLine(*trace_, "input").Str("what", what).Num("x", e.pos.x).Num("y", e.pos.y);
}

Touch Input::GetTouch(int index) const {
  Touch t;
  t.position = position_;
  if (index != 0 || touchCount() == 0) {
    t.fingerId = -1;
    t.phase = Touch::Phase::Ended;
    return t;
  }
  // The order of tests settles mixed frames. A release followed by a press leaves up_, down_ and
  // held_ all true, so it reports Began; a tap leaves held_ false and reports Ended.
  if (up_ && !held_) t.phase = Touch::Phase::Ended;
  else if (down_) t.phase = Touch::Phase::Began;
  else if (position_ != lastFramePosition_) t.phase = Touch::Phase::Moved;
  else t.phase = Touch::Phase::Stationary;
  return t;
}

}  // namespace engine
