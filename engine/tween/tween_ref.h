// The caller's side of a tween: a small copyable reference with chainable settings.
//
//   tweens.Move(hand, node->transform().position(), 0.2f).SetEase(Ease::OutBack).OnComplete(done);
//
// A reference goes stale once its tween is killed or has finished; every call on a stale
// reference does nothing and every query reads "not active". Settings take effect when made
// before the tween starts (in the frame that created it); a tween placed in a Sequence is driven
// by that sequence, and pausing, killing or completing it on its own does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/tween/ease.h"
#include "engine/tween/inline_function.h"

namespace engine {

class Tweens;
class Sequence;
namespace tween_internal {
struct Scheduler;
}

enum class LoopType : uint8_t {
  Restart,      // every loop plays from the start value to the end value
  Yoyo,         // every second loop plays backwards
  Incremental,  // every loop continues from where the previous one ended
};

// What a tween calls back: a Handle and a few more words of capture are kept without a heap
// allocation.
using TweenCallback = InlineFunction<void()>;

namespace detail {

// The untyped part of a reference: which scheduler slot and which use of it.
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(tween_internal::Scheduler* scheduler, uint32_t slot, uint32_t generation)
      : scheduler_(scheduler), slot_(slot), generation_(generation) {}

  // True until the tween is killed (explicitly, by its id, by completing, or quietly because its
  // target was destroyed). A finished tween with auto-kill off stays active.
  bool IsActive() const;
  // Active, not paused and not finished.
  bool IsPlaying() const;
  bool IsComplete() const;
  // Seconds played since the tween started (after its delay), across loops.
  float Elapsed() const;
  // One loop, in seconds (a sequence: its whole timeline).
  float Duration() const;

  // Kills now, without OnComplete unless `complete`, which first jumps to the end value and runs
  // OnComplete once.
  void Kill(bool complete = false) const;
  // Jumps to the end value, runs OnComplete once, and is killed unless auto-kill is off.
  void Complete() const;

  bool operator==(const TweenHandle&) const = default;

 protected:
  void DoSetEase(Ease ease, float param) const;
  void DoSetEaseCurve(EaseCurve curve) const;
  void DoSetDelay(float seconds) const;
  void DoSetLoops(int loops, LoopType type) const;
  void DoSetId(int id) const;
  void DoSetId(std::string_view id) const;
  void DoSetUpdate(bool realTime) const;
  void DoSetRelative(bool relative) const;
  void DoSetAutoKill(bool autoKill) const;
  void DoOnStart(TweenCallback fn) const;
  void DoOnUpdate(TweenCallback fn) const;
  void DoOnComplete(TweenCallback fn) const;
  void DoOnKill(TweenCallback fn) const;
  void DoPause() const;
  void DoPlay() const;
  void DoRestart() const;

  // The scheduler, when this reference is live; null for a stale or empty one.
  tween_internal::Scheduler* Live() const;

  friend class engine::Tweens;
  friend class engine::Sequence;
  tween_internal::Scheduler* scheduler_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

// Chainable settings, returning the concrete reference type (a Sequence stays a Sequence).
template <class Self>
class TweenSettings : public TweenHandle {
 public:
  using TweenHandle::TweenHandle;

  // Default: Ease::OutQuad for tweens, Ease::Linear for sequences.
  Self& SetEase(Ease ease, float param = 0) { DoSetEase(ease, param); return self(); }
  Self& SetEase(EaseCurve curve) { DoSetEaseCurve(std::move(curve)); return self(); }
  // Waits this long before starting; the start value is read when the wait is over.
  Self& SetDelay(float seconds) { DoSetDelay(seconds); return self(); }
  // `loops` plays in all; -1 repeats forever.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) { DoSetLoops(loops, type); return self(); }
  // Numeric and string ids are separate: 5 and "5" are different ids.
  Self& SetId(int id) { DoSetId(id); return self(); }
  Self& SetId(std::string_view id) { DoSetId(id); return self(); }
  Self& SetId(const char* id) { DoSetId(std::string_view(id)); return self(); }
  // true: runs on real time, ignoring the time scale (keeps going while the game is paused).
  Self& SetUpdate(bool realTime) { DoSetUpdate(realTime); return self(); }
  // The end value is an offset from the start value.
  Self& SetRelative(bool relative = true) { DoSetRelative(relative); return self(); }
  // Default true: a finished tween is killed. Off, it stays (finished) and can be restarted.
  Self& SetAutoKill(bool autoKill) { DoSetAutoKill(autoKill); return self(); }
  // Callbacks run only while the tween's target (or owner) still exists.
  Self& OnStart(TweenCallback fn) { DoOnStart(std::move(fn)); return self(); }
  Self& OnUpdate(TweenCallback fn) { DoOnUpdate(std::move(fn)); return self(); }
  Self& OnComplete(TweenCallback fn) { DoOnComplete(std::move(fn)); return self(); }
  // Runs when the tween is killed by a call or after finishing; not when it dies with its target.
  Self& OnKill(TweenCallback fn) { DoOnKill(std::move(fn)); return self(); }
  Self& Pause() { DoPause(); return self(); }
  Self& Play() { DoPlay(); return self(); }
  // Plays again from the start (delay included) with the start values captured the first time.
  Self& Restart() { DoRestart(); return self(); }

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

}  // namespace detail

class TweenRef final : public detail::TweenSettings<TweenRef> {
 public:
  using TweenSettings::TweenSettings;
};

// A timeline of tweens, intervals and callbacks; itself a tween (ids, loops, pause, kill).
// Build it in the frame it is created: a sequence that has started takes no more children, and
// only tweens that have not started yet can be placed in one.
class Sequence final : public detail::TweenSettings<Sequence> {
 public:
  using TweenSettings::TweenSettings;

  // At the end of the timeline (after the tween's own delay).
  Sequence& Append(const TweenRef& tween) { return Place(tween, Where::End, 0); }
  // At the same time as the previous Append/Join/callback.
  Sequence& Join(const TweenRef& tween) { return Place(tween, Where::WithPrevious, 0); }
  // At `time` seconds from the start of the timeline.
  Sequence& Insert(float time, const TweenRef& tween) { return Place(tween, Where::At, time); }
  Sequence& Append(const Sequence& inner) { return Append(inner.AsTween()); }
  Sequence& Join(const Sequence& inner) { return Join(inner.AsTween()); }
  Sequence& Insert(float time, const Sequence& inner) { return Insert(time, inner.AsTween()); }
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(TweenCallback fn);
  Sequence& InsertCallback(float time, TweenCallback fn);

  TweenRef AsTween() const { return TweenRef(scheduler_, slot_, generation_); }
  operator TweenRef() const { return AsTween(); }  // NOLINT: a sequence is a tween

 private:
  enum class Where { End, WithPrevious, At };
  Sequence& Place(const TweenRef& tween, Where where, float time);
};

}  // namespace engine
