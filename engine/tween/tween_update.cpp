// Running the tweens: the frame pass, moving a tween to a point in its time, sequences' timelines,
// kill and complete. Every path that calls out re-checks that the tween (and its target) still
// exist afterwards, because a callback may kill anything or destroy any object.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/tween/tween_storage.h"

namespace engine::tween_internal {

namespace {

// Exactly `b` at 1 and exactly `a` at 0, so a finished tween lands on its end value to the bit.
float LerpExact(float a, float b, float t) {
  if (t == 1) return b;
  if (t == 0) return a;
  return a + (b - a) * t;
}

Vec3 LerpExact(Vec3 a, Vec3 b, float t) {
  if (t == 1) return b;
  if (t == 0) return a;
  return a + (b - a) * t;
}

// The object of a transform tween (their targets are always GameObjects); null for the others,
// whose owner may be any Object.
GameObject* TargetObject(const Record& r) {
  switch (r.kind) {
    case Kind::Move:
    case Kind::MoveLocal:
    case Kind::Scale:
    case Kind::Rotate:
    case Kind::RotateLocal:
    case Kind::Path:
      return static_cast<GameObject*>(r.target.get());
    default:
      return nullptr;
  }
}

// Which loop `played` falls in and how far through it (0..1, already turned round on the
// backward loops of a yoyo).
struct Phase {
  int64_t loop = 0;
  float t = 1;
};

Phase PhaseAt(const Record& r, double played, bool complete) {
  Phase p;
  const double d = r.duration;
  if (d <= 0) return p;
  if (complete) {
    // `played` is the end of the last loop (or, for endless loops, of the loop under way).
    p.loop = r.loops < 0 ? std::max<int64_t>(0, static_cast<int64_t>(played / d - kTimeEpsilon)) : r.loops - 1;
    p.t = 1;
  } else if (r.loops == 1) {
    p.t = static_cast<float>(std::min(played / d, 1.0));  // the common case: no loop arithmetic
  } else {
    // played >= 0, so truncation is floor (and much cheaper than calling it).
    p.loop = static_cast<int64_t>((played + kTimeEpsilon) / d);
    p.t = static_cast<float>(std::clamp((played - static_cast<double>(p.loop) * d) / d, 0.0, 1.0));
  }
  if (r.loopType == LoopType::Yoyo && (p.loop & 1)) p.t = 1 - p.t;
  return p;
}

bool ForwardLoop(const Record& r, int64_t loop) { return !(r.loopType == LoopType::Yoyo && (loop & 1)); }

}  // namespace

void Scheduler::Pass(double gameDelta, double realDelta) {
  Guard guard(*this);
  // Tweens started by callbacks during the pass are appended behind `n`: they wait for next frame.
  const size_t n = active.size();
  for (size_t i = 0; i < n; ++i) {
    Entry e = active[i];
    const Record& r = records[e.slot];
    if (r.generation != e.generation) continue;
    uint32_t f = r.flags;
    if ((f & (flag::kKilled | flag::kNested | flag::kCompleted)) || !(f & flag::kPlaying)) continue;
    StepTopLevel(e.slot, (f & flag::kRealTime) ? realDelta : gameDelta);
  }
}

void Scheduler::StepTopLevel(uint32_t slot, double dt) {
  Record& r = records[slot];
  if (!TargetAlive(r)) {
    MarkKilled(slot, false);
    return;
  }
  if ((r.flags & flag::kStarted) && dt <= 0) return;  // a frozen clock moves nothing
  if (!(r.flags & flag::kDelayDone)) {
    r.delayElapsed += dt;
    if (r.delayElapsed < r.delay - kTimeEpsilon) return;
    dt = std::max(0.0, r.delayElapsed - r.delay);  // the rest of the frame goes to the tween
    r.flags |= flag::kDelayDone;
  }
  // Most frames of most tweens: started, one loop, not at the end, nothing to call but the value
  // itself. This path skips the bookkeeping of the general one.
  constexpr uint32_t kSlowFlags = flag::kStarted | flag::kOnUpdate | flag::kCurve;
  const double played = r.played + dt;
  if ((r.flags & kSlowFlags) == flag::kStarted && r.loops == 1 && r.kind != Kind::Sequence &&
      r.kind != Kind::Call && played < r.duration - kTimeEpsilon) {
    r.played = played;
    Write(r, Evaluate(r.ease, static_cast<float>(played / r.duration), r.easeParam), 0);
    return;
  }
  Seek(slot, played, true);
}

bool Scheduler::Begin(uint32_t slot, bool fire) {
  Record& r = records[slot];
  const uint32_t generation = r.generation;
  r.flags |= flag::kStarted;
  const bool relative = r.flags & flag::kRelative;
  GameObject* go = TargetObject(r);
  switch (r.kind) {
    case Kind::Call:
    case Kind::Sequence:
      break;
    case Kind::Float:
      if (relative) r.to.x += r.from.x;
      break;
    case Kind::Alpha: {
      Cold& c = cold[slot];
      r.from.x = c.getter ? c.getter() : 0.0f;
      if (!Valid(slot, generation)) return false;
      if (!TargetAlive(r)) {
        MarkKilled(slot, false);
        return false;
      }
      if (relative) r.to.x += r.from.x;
      break;
    }
    case Kind::Move:
      r.from = go->transform().position();
      if (relative) r.to = r.from + r.to;
      break;
    case Kind::MoveLocal:
      r.from = go->transform().localPosition();
      if (relative) r.to = r.from + r.to;
      break;
    case Kind::Scale:
      r.from = go->transform().localScale();
      if (relative) r.to = r.from + r.to;
      break;
    case Kind::Rotate:
      r.from = {go->transform().rotation(), 0, 0};
      if (relative) r.to.x += r.from.x;
      break;
    case Kind::RotateLocal:
      r.from = {go->transform().localRotation(), 0, 0};
      if (relative) r.to.x += r.from.x;
      break;
    case Kind::Path: {
      PathData& pd = *paths[r.data];
      r.from = go->transform().position();
      pd.points.clear();
      pd.points.push_back(r.from);
      for (Vec3 p : pd.waypoints) pd.points.push_back(relative ? r.from + p : p);
      pd.path.Build(pd.points);
      r.to = pd.points.back();
      break;
    }
  }
  if (fire && (r.flags & flag::kOnStart)) {
    cold[slot].onStart();
    if (!Valid(slot, generation)) return false;
    if (!TargetAlive(r)) {
      MarkKilled(slot, false);
      return false;
    }
  }
  return true;
}

void Scheduler::ApplyValue(uint32_t slot, double played, bool complete) {
  Record& r = records[slot];
  if (r.kind == Kind::Call) return;
  Phase p = PhaseAt(r, played, complete);
  float e = (r.flags & flag::kCurve) ? cold[slot].curve(p.t) : Evaluate(r.ease, p.t, r.easeParam);
  Write(r, e, p.loop);
}

void Scheduler::Write(Record& r, float e, int64_t loop) {
  Vec3 a = r.from, b = r.to;
  if (r.loopType == LoopType::Incremental && loop > 0) {
    Vec3 step = (b - a) * static_cast<float>(loop);
    a += step;
    b += step;
  }
  GameObject* go = TargetObject(r);
  switch (r.kind) {
    case Kind::Call:
    case Kind::Sequence:
      break;
    case Kind::Float:
    case Kind::Alpha:
      if (r.apply) r.apply(LerpExact(a.x, b.x, e));
      break;
    case Kind::Move: go->transform().SetPosition(LerpExact(a, b, e)); break;
    case Kind::MoveLocal: go->transform().SetLocalPosition(LerpExact(a, b, e)); break;
    case Kind::Scale: go->transform().SetLocalScale(LerpExact(a, b, e)); break;
    case Kind::Rotate: go->transform().SetRotation(LerpExact(a.x, b.x, e)); break;
    case Kind::RotateLocal: go->transform().SetLocalRotation(LerpExact(a.x, b.x, e)); break;
    case Kind::Path: go->transform().SetPosition(paths[r.data]->path.At(e)); break;
  }
}

bool Scheduler::Seek(uint32_t slot, double played, bool fire, bool forceComplete) {
  Record& r = records[slot];
  const uint32_t generation = r.generation;
  if (!(r.flags & flag::kStarted) && !Begin(slot, fire)) return false;
  const double span = Span(r);
  const bool complete = forceComplete || r.duration <= 0 || played >= span - kTimeEpsilon;
  if (complete) {
    if (r.duration <= 0) {
      played = 0;
    } else if (r.loops < 0) {
      played = (std::floor(played / r.duration) + 1) * r.duration;  // the end of the loop under way
    } else {
      played = span;
    }
  }
  r.played = played;

  if (r.kind == Kind::Sequence) {
    Phase p = PhaseAt(r, played, complete);
    float e = (r.flags & flag::kCurve) ? cold[slot].curve(p.t) : Evaluate(r.ease, p.t, r.easeParam);
    double at = e >= 1 ? static_cast<double>(r.duration) : r.duration * static_cast<double>(e);
    if (!GotoTimeline(slot, p.loop, at, fire)) return false;
  } else {
    ApplyValue(slot, played, complete);
  }
  if (!Valid(slot, generation)) return false;
  if (!TargetAlive(r)) {
    MarkKilled(slot, false);
    return false;
  }
  if (fire && (r.flags & flag::kOnUpdate)) {
    cold[slot].onUpdate();
    if (!Valid(slot, generation)) return false;
    if (!TargetAlive(r)) {
      MarkKilled(slot, false);
      return false;
    }
  }
  if (!complete) return true;
  const bool nested = r.flags & flag::kNested;
  r.flags |= nested ? flag::kDone : flag::kCompleted;
  if (fire && (r.flags & flag::kOnComplete)) {
    cold[slot].onComplete();
    if (!Valid(slot, generation)) return false;
  }
  if (!nested && (r.flags & flag::kAutoKill)) MarkKilled(slot, true);
  return true;
}

bool Scheduler::GotoTimeline(uint32_t slot, int64_t loop, double at, bool fire) {
  Record& r = records[slot];
  const uint32_t generation = r.generation;
  SequenceData& sd = *sequences[r.data];
  const double d = r.duration;
  while (sd.loop < loop) {
    // Finish the loop under way (its callbacks included), then begin the next.
    if (!MoveChildren(slot, ForwardLoop(r, sd.loop) ? d : 0, fire)) return false;
    ++sd.loop;
    if (ForwardLoop(r, sd.loop)) {
      ResetChildren(slot);
      sd.at = 0;
    }
  }
  if (sd.loop > loop) {
    // Played backwards into an earlier loop (a looped sequence inside a rewinding one): rebuild
    // that loop from its start, without callbacks.
    if (!MoveChildren(slot, 0, false)) return false;
    ResetChildren(slot);
    sd.loop = loop;
    sd.at = 0;
    fire = false;
  }
  return MoveChildren(slot, at, fire) && Valid(slot, generation);
}

bool Scheduler::MoveChildren(uint32_t slot, double at, bool fire) {
  const uint32_t generation = records[slot].generation;
  SequenceData& sd = *sequences[records[slot].data];
  const size_t n = sd.children.size();  // a started sequence takes no new children
  if (at >= sd.at) {
    // Forward: every child the playhead has reached and not yet finished, in placement order, so
    // a later tween of the same property wins.
    for (size_t i = 0; i < n; ++i) {
      auto ch = sd.children[i];
      if (!Valid(ch.slot, ch.generation)) continue;
      Record& c = records[ch.slot];
      if (c.flags & flag::kDone) continue;
      double local = at - cold[ch.slot].seqStart;
      if (local < -kTimeEpsilon) continue;
      if (!TargetAlive(c)) {
        MarkKilled(ch.slot, false);
        continue;
      }
      c.flags |= flag::kBegun;
      Seek(ch.slot, std::clamp(local, 0.0, Span(c)), fire);
      if (!Valid(slot, generation)) return false;
    }
  } else {
    // Backward: children the playhead moves back into, in reverse order so the earliest tween of
    // a property has the last word at the start. No callbacks.
    for (size_t i = n; i-- > 0;) {
      auto ch = sd.children[i];
      if (!Valid(ch.slot, ch.generation)) continue;
      Record& c = records[ch.slot];
      if (!(c.flags & flag::kBegun)) continue;
      double local = at - cold[ch.slot].seqStart;
      if (local >= Span(c)) continue;
      if (!TargetAlive(c)) {
        MarkKilled(ch.slot, false);
        continue;
      }
      Seek(ch.slot, std::max(local, 0.0), false);
      if (!Valid(slot, generation)) return false;
      c.flags &= ~flag::kDone;
      if (local <= 0) c.flags &= ~flag::kBegun;
    }
  }
  sd.at = at;
  return true;
}

void Scheduler::ResetChildren(uint32_t slot) {
  SequenceData& sd = *sequences[records[slot].data];
  for (auto ch : sd.children) {
    if (!Valid(ch.slot, ch.generation)) continue;
    Record& c = records[ch.slot];
    c.flags &= ~(flag::kBegun | flag::kDone);
    c.played = 0;
    if (c.kind == Kind::Sequence) {
      SequenceData& inner = *sequences[c.data];
      inner.loop = 0;
      inner.at = 0;
      ResetChildren(ch.slot);
    }
  }
}

void Scheduler::MarkKilled(uint32_t slot, bool runOnKill) {
  Record& r = records[slot];
  if (!(r.flags & flag::kAlive) || (r.flags & flag::kKilled)) return;
  r.flags |= flag::kKilled;
  r.flags &= ~flag::kPlaying;
  garbage.push_back(slot);
  if (r.kind == Kind::Sequence)
    for (auto ch : sequences[r.data]->children)
      if (Valid(ch.slot, ch.generation)) MarkKilled(ch.slot, false);
  // Marked first: from inside OnKill the tween already reads as killed.
  if (runOnKill && (r.flags & flag::kOnKill)) cold[slot].onKill();
}

void Scheduler::Kill(uint32_t slot, bool complete) {
  Guard guard(*this);
  Record& r = records[slot];
  const uint32_t generation = r.generation;
  if (!Valid(slot, generation) || (r.flags & flag::kNested)) return;
  if (complete && !(r.flags & flag::kCompleted)) {
    CompleteNow(slot);
    if (!Valid(slot, generation)) return;  // completing killed it (auto-kill), OnKill has run
  }
  MarkKilled(slot, true);
}

void Scheduler::CompleteNow(uint32_t slot) {
  Guard guard(*this);
  Record& r = records[slot];
  if (!(r.flags & flag::kAlive) || (r.flags & (flag::kKilled | flag::kNested | flag::kCompleted))) return;
  if (!TargetAlive(r)) {
    MarkKilled(slot, false);
    return;
  }
  r.flags |= flag::kDelayDone;
  Seek(slot, r.played, true, true);
}

void Scheduler::Restart(uint32_t slot) {
  Guard guard(*this);
  Record& r = records[slot];
  if (r.flags & flag::kNested) return;
  r.flags &= ~(flag::kCompleted | flag::kDelayDone);
  r.flags |= flag::kPlaying;
  r.delayElapsed = 0;
  r.played = 0;
  if (!(r.flags & flag::kStarted)) return;
  if (!TargetAlive(r)) {
    MarkKilled(slot, false);
    return;
  }
  // Back to the start values at once, as they were captured the first time.
  if (r.kind == Kind::Sequence) {
    SequenceData& sd = *sequences[r.data];
    if (!MoveChildren(slot, 0, false)) return;
    ResetChildren(slot);
    sd.loop = 0;
    sd.at = 0;
  } else {
    ApplyValue(slot, 0, false);
  }
}

}  // namespace engine::tween_internal
