// References: settings, callbacks and control of one tween, and building sequences.
#include "engine/tween/tween_ref.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/tween/tween_storage.h"

namespace engine {

using namespace tween_internal;

// --- references ---

namespace detail {

// Checked afresh on every call, because slots are reused: once a slot is freed its generation
// moves on, and an old reference no longer matches even if a new tween occupies the slot.
Scheduler* TweenHandle::Live() const {
  return scheduler_ && scheduler_->Valid(slot_, generation_) ? scheduler_ : nullptr;
}

bool TweenHandle::IsActive() const { return Live() != nullptr; }

// Reads flags only, so a tween still waiting out its delay counts as playing.
bool TweenHandle::IsPlaying() const {
  Scheduler* s = Live();
  if (!s) return false;
  uint32_t f = s->records[slot_].flags;
  return (f & flag::kPlaying) && !(f & flag::kCompleted);
}

bool TweenHandle::IsComplete() const {
  Scheduler* s = Live();
  return s && (s->records[slot_].flags & flag::kCompleted);
}

float TweenHandle::Elapsed() const {
  Scheduler* s = Live();
  return s ? static_cast<float>(s->records[slot_].played) : 0.0f;
}

float TweenHandle::Duration() const {
  Scheduler* s = Live();
  return s ? s->records[slot_].duration : 0.0f;
}

void TweenHandle::Kill(bool complete) const {
  if (Scheduler* s = Live()) s->Kill(slot_, complete);
}

void TweenHandle::Complete() const {
  if (Scheduler* s = Live()) s->CompleteNow(slot_);
}

void TweenHandle::DoSetEase(Ease ease, float param) const {
  if (Scheduler* s = Live()) {
    Record& r = s->records[slot_];
    r.ease = ease;
    r.easeParam = param;
    // A custom curve and a named ease exclude each other: the flag goes, and clearing the function
    // also releases whatever it captured.
    r.flags &= ~flag::kCurve;
    s->cold[slot_].curve = nullptr;
  }
}

void TweenHandle::DoSetEaseCurve(EaseCurve curve) const {
  Scheduler* s = Live();
  // An empty curve is ignored and leaves the current easing in place, so kCurve is never set here
  // without a callable behind it.
  if (!s || !curve) return;
  s->cold[slot_].curve = std::move(curve);
  s->records[slot_].flags |= flag::kCurve;
}

void TweenHandle::DoSetDelay(float seconds) const {
  if (Scheduler* s = Live()) {
    Record& r = s->records[slot_];
    if (r.flags & flag::kNested) return;  // its place on the timeline is fixed
    r.delay = std::max(0.0f, seconds);
  }
}

void TweenHandle::DoSetLoops(int loops, LoopType type) const {
  if (Scheduler* s = Live()) {
    Record& r = s->records[slot_];
    if (r.flags & flag::kNested) return;  // its length on the timeline is fixed
    // Any negative count becomes -1 and zero becomes 1: -5 gives -1, 0 gives 1, 3 stays 3.
    r.loops = loops < 0 ? -1 : std::max(1, loops);
    r.loopType = type;
  }
}

void TweenHandle::DoSetId(int id) const {
  if (Scheduler* s = Live()) s->SetId(slot_, IntIdKey(id));
}

void TweenHandle::DoSetId(std::string_view id) const {
  if (Scheduler* s = Live()) {
    // The new name is acquired before SetId releases the old one. Setting the same name again
    // takes its use count from 1 to 2 and back to 1, so the name is not dropped and interned anew.
    uint32_t name = s->names.Acquire(id);
    s->SetId(slot_, NameIdKey(name));
  }
}

void TweenHandle::DoSetUpdate(bool realTime) const {
  if (Scheduler* s = Live()) {
    uint32_t& f = s->records[slot_].flags;
    f = realTime ? (f | flag::kRealTime) : (f & ~flag::kRealTime);
  }
}

void TweenHandle::DoSetRelative(bool relative) const {
  if (Scheduler* s = Live()) {
    uint32_t& f = s->records[slot_].flags;
    f = relative ? (f | flag::kRelative) : (f & ~flag::kRelative);
  }
}

void TweenHandle::DoSetAutoKill(bool autoKill) const {
  if (Scheduler* s = Live()) {
    uint32_t& f = s->records[slot_].flags;
    f = autoKill ? (f | flag::kAutoKill) : (f & ~flag::kAutoKill);
  }
}

namespace {

// Keeps the flag bit and the stored callback in agreement; an empty fn clears both. Takes the
// result of Live() directly, hence the null check.
void SetCallback(Scheduler* s, uint32_t slot, TweenCallback Cold::*member, uint32_t bit,
                 TweenCallback fn) {
  if (!s) return;
  uint32_t& f = s->records[slot].flags;
  // Must test fn before the move below, which leaves it empty.
  f = fn ? (f | bit) : (f & ~bit);
  s->cold[slot].*member = std::move(fn);
}

}  // namespace

void TweenHandle::DoOnStart(TweenCallback fn) const {
  SetCallback(Live(), slot_, &Cold::onStart, flag::kOnStart, std::move(fn));
}
void TweenHandle::DoOnUpdate(TweenCallback fn) const {
  SetCallback(Live(), slot_, &Cold::onUpdate, flag::kOnUpdate, std::move(fn));
}
void TweenHandle::DoOnComplete(TweenCallback fn) const {
  SetCallback(Live(), slot_, &Cold::onComplete, flag::kOnComplete, std::move(fn));
}
void TweenHandle::DoOnKill(TweenCallback fn) const {
  SetCallback(Live(), slot_, &Cold::onKill, flag::kOnKill, std::move(fn));
}

void TweenHandle::DoPause() const {
  // A nested tween follows its sequence's clock, so a pause of its own is ignored.
  if (Scheduler* s = Live())
    if (!(s->records[slot_].flags & flag::kNested)) s->records[slot_].flags &= ~flag::kPlaying;
}

void TweenHandle::DoPlay() const {
  if (Scheduler* s = Live()) s->records[slot_].flags |= flag::kPlaying;
}

void TweenHandle::DoRestart() const {
  if (Scheduler* s = Live()) s->Restart(slot_);
}

}  // namespace detail

// --- sequences ---

namespace {

// A nested sequence is closed because its parent took its length into account when it was placed;
// growing it later would leave the parent's duration too short.
bool SequenceOpen(const Scheduler& s, uint32_t seqSlot) {
  if (!(s.records[seqSlot].flags & (flag::kStarted | flag::kNested))) return true;
  log::Once(log::Level::Warning, "tween:seq-closed",
            "Tweens: a sequence that has started, or sits inside another, takes no more tweens; the tween runs on "
            "its own");
  return false;
}

bool ChildPlaceable(const Scheduler& s, uint32_t childSlot) {
  const Record& c = s.records[childSlot];
  // A partly elapsed delay also disqualifies the tween: Place turns the whole delay into an offset
  // on the timeline, so the time already waited would count twice.
  if (!(c.flags & (flag::kStarted | flag::kNested)) && c.delayElapsed == 0) return true;
  log::Once(log::Level::Warning, "tween:seq-child",
            "Tweens: only a tween that has not started can be placed in a sequence; it runs on its own");
  return false;
}

}  // namespace

// Puts a tween on the timeline and hands its control to this sequence. Stale references, tweens of
// another scheduler and the sequence itself are ignored; a refused tween is left unchanged and
// stays top-level.
Sequence& Sequence::Place(const TweenRef& tween, Where where, float time) {
  Scheduler* s = Live();
  if (!s || tween.scheduler_ != s || !tween.IsActive() || tween.slot_ == slot_) return *this;
  if (!SequenceOpen(*s, slot_) || !ChildPlaceable(*s, tween.slot_)) return *this;
  Record& seq = s->records[slot_];
  Record& child = s->records[tween.slot_];
  SequenceData& sd = *s->sequences[seq.data];
  // Has to come before the Span call below, which is infinite for endless loops and would make the
  // sequence's duration infinite too.
  if (child.loops < 0) {
    log::Once(log::Level::Warning, "tween:seq-endless", "Tweens: endless loops inside a sequence play once");
    child.loops = 1;
  }
  double start = where == Where::End            ? seq.duration
                 : where == Where::WithPrevious ? sd.lastPlaced
                                                : std::max(0.0f, time);
  // Recorded before the child's delay is added, so a later Join lines up with the start of the
  // gap. Insert leaves it alone. With a duration of 2, appending a 1 second child delayed by 0.5
  // sets lastPlaced to 2, seqStart to 2.5 and the duration to 3.5.
  if (where != Where::At) sd.lastPlaced = start;
  start += child.delay;  // a child's own delay is a gap before it on the timeline
  child.delay = 0;
  // The delay now lives in seqStart; zeroing it and marking it done keeps it from being waited out
  // a second time.
  child.flags |= flag::kNested | flag::kDelayDone;
  Cold& c = s->cold[tween.slot_];
  c.seqStart = start;
  // Span counts all the child's loops, and the maximum keeps a short joined child from shrinking
  // the timeline.
  seq.duration = static_cast<float>(std::max<double>(seq.duration, start + s->Span(child)));
  sd.children.push_back({tween.slot_, child.generation});
  // Allocate listed the child as a top-level tween. This makes Collect drop that entry even when
  // there is nothing to free.
  s->activeDirty = true;
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  Scheduler* s = Live();
  // Only the end moves, not lastPlaced, so a Join after an interval still starts with the tween
  // placed before it.
  if (s && SequenceOpen(*s, slot_)) s->records[slot_].duration += std::max(0.0f, seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback fn) {
  Scheduler* s = Live();
  // Tested before allocating: Place would refuse a closed sequence too, but the new call would
  // then be left to run on its own.
  if (!s || !SequenceOpen(*s, slot_)) return *this;
  // A callback is a zero-length delayed call on the timeline.
  TweenRef call = s->Ref(s->Allocate(Kind::Call));
  call.OnComplete(std::move(fn));
  return Place(call, Where::End, 0);
}

Sequence& Sequence::InsertCallback(float time, TweenCallback fn) {
  Scheduler* s = Live();
  if (!s || !SequenceOpen(*s, slot_)) return *this;
  TweenRef call = s->Ref(s->Allocate(Kind::Call));
  call.OnComplete(std::move(fn));
  // Placed with Where::At, so unlike AppendCallback it does not change where the next Join starts.
  return Place(call, Where::At, time);
}

}  // namespace engine
