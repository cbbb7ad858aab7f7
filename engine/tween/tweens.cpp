// The scheduler's public face: creating tweens, and kill, pause and queries by id. Running them
// frame by frame is tween_update.cpp; references and sequence building are tween_ref.cpp.
#include "engine/tween/tweens.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tween_storage.h"

namespace engine {

using namespace tween_internal;

// Fills scheduler slots to create tweens, and applies kill, pause, play and queries to the live
// ones. Each creator allocates a slot and writes the end value, duration and owner into its
// record; the target stays untouched until the scheduler first steps the tween. Bulk calls share
// one walk over the active list, which skips dead and nested entries and counts those for which
// the functor returned true. AfterUpdate turns the world clocks into two deltas and hands them to
// Scheduler::Pass.
template <class Fn>
int Scheduler::ForEachTopLevel(Fn&& fn) {
  Guard guard(*this);
  int count = 0;
  // Only what exists now: tweens that callbacks start on the way are not part of this call.
  const size_t n = active.size();
  for (size_t i = 0; i < n; ++i) {
    // A copy, because fn can run callbacks that start tweens and so grow the list.
    Entry e = active[i];
    // An earlier fn may have killed this entry through a callback; it is then neither visited nor
    // counted.
    if (!Valid(e.slot, e.generation) || (records[e.slot].flags & flag::kNested)) continue;
    if (fn(e.slot)) ++count;
  }
  return count;
}

// --- the service ---

Tweens::Tweens(World& world) : world_(world), scheduler_(std::make_unique<Scheduler>()) {
  // Starting from the current readings keeps the first delta to the time since construction; from
  // zero, a service built at 100 s would advance its first tweens by 100 s.
  lastGameTime_ = world.time().time;
  lastRealTime_ = world.time().unscaledTime;
}

// Defined here because unique_ptr needs the complete Scheduler type to delete it.
Tweens::~Tweens() = default;

void Tweens::AfterUpdate() {
  // Deltas come from the world's double-precision clocks rather than the float frame deltas, so
  // long tweens stay exact to the frame.
  const Time& t = world_.time();
  // A clock that steps back gives a zero delta, and its lower reading becomes the new base: 10.0
  // to 9.5 yields 0, then 9.6 yields 0.1.
  double game = std::max(0.0, t.time - lastGameTime_);
  double real = std::max(0.0, t.unscaledTime - lastRealTime_);
  lastGameTime_ = t.time;
  lastRealTime_ = t.unscaledTime;
  scheduler_->Pass(game, real);
}

namespace {

void SetOwner(Record& r, const Handle<Object>& owner) {
  if (!owner.token()) return;  // no owner: belongs to nothing, never dies on its own
  r.target = owner;
  r.flags |= flag::kHasTarget;
}

}  // namespace

TweenRef Tweens::DelayedCall(float delay, TweenCallback fn, bool realTime) {
  return DelayedCall(Handle<Object>(), delay, std::move(fn), realTime);
}

// The delay is stored as the duration, so fn runs as the completion callback when played time
// reaches it. A negative delay becomes 0 and completes on the first update.
TweenRef Tweens::DelayedCall(Handle<Object> owner, float delay, TweenCallback fn, bool realTime) {
  Scheduler& s = *scheduler_;
  uint32_t slot = s.Allocate(Kind::Call);
  Record& r = s.records[slot];
  r.duration = std::max(0.0f, delay);
  SetOwner(r, owner);
  if (realTime) r.flags |= flag::kRealTime;
  // An empty fn leaves kOnComplete clear, so Seek does not try to call it.
  if (fn) {
    s.cold[slot].onComplete = std::move(fn);
    r.flags |= flag::kOnComplete;
  }
  return s.Ref(slot);
}

TweenRef Tweens::Float(Handle<Object> owner, float from, float to, float duration,
                       std::function<void(float)> onUpdate) {
  Scheduler& s = *scheduler_;
  uint32_t slot = s.Allocate(Kind::Float);
  Record& r = s.records[slot];
  // Scalars live in x. With kRelative, Begin adds from to the end value: from 2 to 3 ends at 5.
  r.from = {from, 0, 0};
  r.to = {to, 0, 0};
  r.duration = std::max(0.0f, duration);
  r.apply = std::move(onUpdate);
  SetOwner(r, owner);
  return s.Ref(slot);
}

TweenRef Tweens::Alpha(Handle<Object> owner, std::function<float()> get, std::function<void(float)> set, float to,
                       float duration) {
  Scheduler& s = *scheduler_;
  uint32_t slot = s.Allocate(Kind::Alpha);
  Record& r = s.records[slot];
  r.to = {to, 0, 0};
  r.duration = std::max(0.0f, duration);
  r.apply = std::move(set);
  // Begin calls the getter once any delay has passed, so the fade starts from the value held at
  // that moment; an empty getter counts as 0.
  s.cold[slot].getter = std::move(get);
  SetOwner(r, owner);
  return s.Ref(slot);
}

namespace {

TweenRef TransformTween(Scheduler& s, Kind kind, GameObject* target, Vec3 to, float duration) {
  // Begin and Write dereference the target without a null check, so a null one must not get a
  // slot.
  if (!target) {
    log::Once(log::Level::Warning, "tween:no-target", "Tweens: a transform tween without a target object is ignored");
    return {};
  }
  uint32_t slot = s.Allocate(kind);
  Record& r = s.records[slot];
  r.to = to;
  r.duration = std::max(0.0f, duration);
  SetOwner(r, Handle<Object>(target));
  return s.Ref(slot);
}

}  // namespace

TweenRef Tweens::Move(GameObject* target, Vec3 to, float duration) {
  return TransformTween(*scheduler_, Kind::Move, target, to, duration);
}
TweenRef Tweens::MoveLocal(GameObject* target, Vec3 to, float duration) {
  return TransformTween(*scheduler_, Kind::MoveLocal, target, to, duration);
}
TweenRef Tweens::Scale(GameObject* target, Vec3 to, float duration) {
  return TransformTween(*scheduler_, Kind::Scale, target, to, duration);
}
TweenRef Tweens::Rotate(GameObject* target, float toDegrees, float duration) {
  return TransformTween(*scheduler_, Kind::Rotate, target, {toDegrees, 0, 0}, duration);
}
TweenRef Tweens::RotateLocal(GameObject* target, float toDegrees, float duration) {
  return TransformTween(*scheduler_, Kind::RotateLocal, target, {toDegrees, 0, 0}, duration);
}

TweenRef Tweens::Path(GameObject* target, std::vector<Vec3> waypoints, float duration) {
  TweenRef ref = TransformTween(*scheduler_, Kind::Path, target, {}, duration);
  // A refused target leaves no slot to attach path data to.
  if (!ref.IsActive()) return ref;
  Scheduler& s = *scheduler_;
  uint32_t data = s.NewPath();
  s.paths[data]->waypoints = std::move(waypoints);
  // Begin and Write index paths with this, so it must be set before the first step. Begin also
  // replaces the empty end value with the last point.
  s.records[ref.slot_].data = data;
  return ref;
}

Sequence Tweens::NewSequence() {
  Scheduler& s = *scheduler_;
  uint32_t slot = s.Allocate(Kind::Sequence);
  Record& r = s.records[slot];
  r.ease = Ease::Linear;  // a timeline runs at even speed unless asked otherwise
  r.data = s.NewSequenceData();
  return Sequence(&s, slot, r.generation);
}

namespace {

// Returns 0 for a name missing from the table; callers treat that as no match and skip the walk.
uint64_t NameKey(const Scheduler& s, std::string_view id) {
  uint32_t name = s.names.Find(id);
  return name == kNone ? 0 : NameIdKey(name);
}

}  // namespace

int Tweens::Kill(int id, bool complete) {
  Scheduler& s = *scheduler_;
  uint64_t key = IntIdKey(id);
  return s.ForEachTopLevel([&](uint32_t slot) {
    if (s.cold[slot].id != key) return false;
    // With complete set, this can run callbacks that kill later matches. If the first of three
    // kills the second, the result is 2.
    s.Kill(slot, complete);
    return true;
  });
}

int Tweens::Kill(std::string_view id, bool complete) {
  Scheduler& s = *scheduler_;
  uint64_t key = NameKey(s, id);
  if (key == 0) return 0;
  return s.ForEachTopLevel([&](uint32_t slot) {
    if (s.cold[slot].id != key) return false;
    s.Kill(slot, complete);
    return true;
  });
}

// Tweens started by callbacks during the walk survive, since the walk covers just the entries
// present at its start.
int Tweens::KillAll(bool complete) {
  Scheduler& s = *scheduler_;
  return s.ForEachTopLevel([&](uint32_t slot) {
    s.Kill(slot, complete);
    return true;
  });
}

namespace {

int SetPlaying(Scheduler& s, uint64_t key, bool all, bool playing) {
  if (!all && key == 0) return 0;
  return s.ForEachTopLevel([&](uint32_t slot) {
    if (!all && s.cold[slot].id != key) return false;
    uint32_t& flags = s.records[slot].flags;
    // Counts real changes only: pausing the same tween twice returns 1, then 0. A completed tween
    // that was kept still toggles, though Pass skips it.
    if (((flags & flag::kPlaying) != 0) == playing) return false;
    flags ^= flag::kPlaying;
    return true;
  });
}

}  // namespace

int Tweens::Pause(int id) { return SetPlaying(*scheduler_, IntIdKey(id), false, false); }
int Tweens::Pause(std::string_view id) { return SetPlaying(*scheduler_, NameKey(*scheduler_, id), false, false); }
int Tweens::Play(int id) { return SetPlaying(*scheduler_, IntIdKey(id), false, true); }
int Tweens::Play(std::string_view id) { return SetPlaying(*scheduler_, NameKey(*scheduler_, id), false, true); }
int Tweens::PauseAll() { return SetPlaying(*scheduler_, 0, true, false); }
int Tweens::PlayAll() { return SetPlaying(*scheduler_, 0, true, true); }

namespace {

bool AnyWithKey(const Scheduler& s, uint64_t key) {
  if (key == 0) return false;
  for (auto e : s.active)
    if (s.Valid(e.slot, e.generation) && !(s.records[e.slot].flags & flag::kNested) && s.cold[e.slot].id == key)
      return true;
  return false;
}

}  // namespace

bool Tweens::IsTweening(int id) const { return AnyWithKey(*scheduler_, IntIdKey(id)); }
bool Tweens::IsTweening(std::string_view id) const { return AnyWithKey(*scheduler_, NameKey(*scheduler_, id)); }

// The list can also hold killed and nested entries, so its size is not the answer. Paused and
// completed tweens still count.
int Tweens::ActiveCount() const {
  const Scheduler& s = *scheduler_;
  int n = 0;
  for (auto e : s.active)
    if (s.Valid(e.slot, e.generation) && !(s.records[e.slot].flags & flag::kNested)) ++n;
  return n;
}

}  // namespace engine
