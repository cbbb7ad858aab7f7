// The game's one tween scheduler: delayed calls, value, fade, move, scale, rotate and path tweens,
// and sequences. A World service and System; every frame, after Update, it advances each tween by
// that frame's game time (scaled; nothing moves while the time scale is 0) or, for tweens set to
// real time, by the frame's real time.
//
//   auto& tweens = *world.Get<Tweens>();
//   tweens.DelayedCall(1.0f, [this] { OnEndGame(true); });
//   tweens.Scale(container, {1, 1, 1}, 0.5f).SetEase(Ease::OutExpo).OnComplete(showComplete);
//   tweens.KillAll();  // a replay cancels every pending step of the level being left
//
// Timing. A tween created before the scheduler's turn in a frame advances in that frame; one
// created from a tween callback starts next frame. A 1 s tween at 60 frames a second ends on its
// 60th frame. Passing the end within a frame lands exactly on the end value; in a looped tween
// the surplus carries into the next loop. A zero-duration tween finishes on its first update.
//
// Lifetime. Targets and owners are weak handles: once one reads empty, or its destroy has been
// requested (of it or of an object above it), its tween dies quietly with no further callback. Callbacks may kill any tween (KillAll included), start tweens and
// destroy objects; a killed tween gets no further callback.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_ref.h"

namespace engine {

class GameObject;

class Tweens final : public System {
 public:
  explicit Tweens(World& world);
  ~Tweens() override;
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // Runs `fn` after `delay` seconds (of game time, or of real time when `realTime`). With an
  // owner, the call is dropped if the owner is destroyed first.
  TweenRef DelayedCall(float delay, TweenCallback fn, bool realTime = false);
  TweenRef DelayedCall(Handle<Object> owner, float delay, TweenCallback fn, bool realTime = false);

  // A number from `from` to `to`, handed to `onUpdate` on every update. `owner` may be empty
  // (nullptr) for a tween that belongs to nothing.
  TweenRef Float(Handle<Object> owner, float from, float to, float duration, std::function<void(float)> onUpdate);
  // A fade: reads the current value with `get` when it starts, then writes it towards `to` with
  // `set`. Sprites, texts and canvas groups wrap this with their own alpha.
  TweenRef Alpha(Handle<Object> owner, std::function<float()> get, std::function<void(float)> set, float to,
                 float duration);

  // Transform tweens; the start value is the target's own when the tween starts.
  TweenRef Move(GameObject* target, Vec3 to, float duration);       // world position
  TweenRef MoveLocal(GameObject* target, Vec3 to, float duration);  // local position
  TweenRef Scale(GameObject* target, Vec3 to, float duration);      // local scale
  // z angle in degrees, interpolated as a number: +360 turns once, nothing is wrapped.
  TweenRef Rotate(GameObject* target, float toDegrees, float duration);       // world
  TweenRef RotateLocal(GameObject* target, float toDegrees, float duration);  // local
  // Along a Catmull-Rom curve from the target's world position through every waypoint, ending on
  // the last, at constant speed along the curve (the ease shapes the speed over time).
  TweenRef Path(GameObject* target, std::vector<Vec3> waypoints, float duration);

  Sequence NewSequence();

  // Top-level tweens and sequences only (not those placed inside a sequence). Each returns how
  // many tweens it affected. KillAll never completes unless asked.
  int Kill(int id, bool complete = false);
  int Kill(std::string_view id, bool complete = false);
  int KillAll(bool complete = false);
  int Pause(int id);
  int Pause(std::string_view id);
  int Play(int id);
  int Play(std::string_view id);
  int PauseAll();
  int PlayAll();
  // Whether a tween with this id is active (paused ones included).
  bool IsTweening(int id) const;
  bool IsTweening(std::string_view id) const;
  // Active top-level tweens and sequences.
  int ActiveCount() const;

  void AfterUpdate() override;

 private:
  World& world_;
  std::unique_ptr<tween_internal::Scheduler> scheduler_;
  double lastGameTime_ = 0;
  double lastRealTime_ = 0;
};

}  // namespace engine
