/*
 * Plays skeletal animations on numbered tracks, with queued follow-ups, cross-fades and timed
 * events. SetAnimation and AddAnimation build entries, Update moves track time forward and hands
 * over to queued entries, and Apply turns the current times into bone poses without changing the
 * playback state. Nothing calls an entry's callbacks or the listeners directly: changes append to
 * pending_, and Drain delivers that list once the tracks are settled. Apply shows the times left
 * by the last Update, so a frame normally runs Update first.
 */
#include "engine/anim/animation_state.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/skeleton.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Frame times are sums of float deltas: a key at 0.5 s must be reached on the 30th 1/60 s frame
// even when the sum lands a hair short of it.
constexpr double kEps = 1e-6;

// An instant `a` lies in the update window (from, to].
bool Crossed(double a, double from, double to) { return from + kEps < a && a <= to + kEps; }

}  // namespace

// A looping entry wraps: 2.5 s into a 1 s animation gives 0.5. At 0.9999999 s the tolerance
// already counts one loop, and the max turns the tiny negative remainder into 0, so the pose shows
// the first frame and not the last. A once entry holds its end.
float TrackEntry::AnimationTime() const {
  double d = animation_->duration;
  if (loop && d > 0) {
    double loops = std::floor((trackTime_ + kEps) / d);
    return static_cast<float>(std::max(0.0, trackTime_ - loops * d));
  }
  return static_cast<float>(std::min(trackTime_, d));
}

// lastTime_ stays at -1 until an update has played the entry, so even an animation of zero length
// is not complete before then.
bool TrackEntry::IsComplete() const { return lastTime_ >= 0 && trackTime_ + kEps >= animation_->duration; }

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

AnimationState::~AnimationState() = default;

const AnimationData* AnimationState::FindOrLog(int track, std::string_view name) const {
  std::string label = data_ ? data_->name : std::string("(no skeleton)");
  if (track < 0 || track >= kMaxTracks) {
    log::Once(log::Level::Error, "anim-track:" + label + ":" + std::to_string(track),
              label + ": track " + std::to_string(track) + " is outside 0.." + std::to_string(kMaxTracks - 1));
    return nullptr;
  }
  const AnimationData* anim = data_ ? data_->FindAnimation(name) : nullptr;
  if (!anim)
    log::Once(log::Level::Warning, "anim-name:" + label + ":" + std::string(name),
              label + ": no animation '" + std::string(name) + "'; the current animation goes on");
  return anim;
}

// The default mix is copied here, so a later SetDefaultMix leaves existing entries, queued ones
// included, as they are.
std::shared_ptr<TrackEntry> AnimationState::NewEntry(int track, const AnimationData* anim, bool loop) const {
  auto e = std::make_shared<TrackEntry>();
  e->animation_ = anim;
  e->track_ = track;
  e->loop = loop;
  e->mixDuration = defaultMix_;
  return e;
}

// Only queues events, so the caller must reach Drain afterwards. One outgoing entry is kept at
// most: if A is still fading into B when C arrives, A ends now and B becomes the one fading out.
// B's End then waits until UpdateTrack finishes the fade.
void AnimationState::SetCurrent(Track& t, std::shared_ptr<TrackEntry> entry, bool replacing) {
  if (replacing && t.current) {
    std::shared_ptr<TrackEntry>& old = t.current;
    if (old->mixingFrom_) {
      pending_.push_back({EventType::End, old->mixingFrom_, nullptr});
      old->mixingFrom_.reset();
    }
    // An entry still waiting out its delay was never shown: nothing to fade from.
    if (entry->mixDuration > 0 && old->delay <= 0) {
      entry->mixingFrom_ = old;
      entry->mixTime_ = 0;
    } else {
      pending_.push_back({EventType::End, old, nullptr});
    }
  }
  // `old` refers to t.current itself, so this move has to follow every use of it.
  t.current = std::move(entry);
  pending_.push_back({EventType::Start, t.current, nullptr});
}

// The name is resolved before the track is touched, so a failed call changes nothing. From inside
// a callback, Drain returns at once and the outer drain delivers the new Start.
TrackEntry* AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
  const AnimationData* anim = FindOrLog(track, name);
  if (!anim) return nullptr;
  if (tracks_.size() <= static_cast<size_t>(track)) tracks_.resize(static_cast<size_t>(track) + 1);
  Track& t = tracks_[static_cast<size_t>(track)];
  // Queued entries never started, so they go without an End.
  t.queue.clear();
  auto entry = NewEntry(track, anim, loop);
  SetCurrent(t, entry, true);
  if (onAnimationSet) onAnimationSet(track, anim->name, loop);
  Drain();
  return entry.get();
}

TrackEntry* AnimationState::AddAnimation(int track, std::string_view name, bool loop, float delay) {
  const AnimationData* anim = FindOrLog(track, name);
  if (!anim) return nullptr;
  if (tracks_.size() <= static_cast<size_t>(track)) tracks_.resize(static_cast<size_t>(track) + 1);
  Track& t = tracks_[static_cast<size_t>(track)];
  auto entry = NewEntry(track, anim, loop);
  const TrackEntry* last = !t.queue.empty() ? t.queue.back().get() : t.current.get();
  if (!last) {
    // The entry becomes current at once and its Start goes out now; only its playing waits for the
    // delay.
    entry->delay = std::max(0.0f, delay);
    SetCurrent(t, entry, false);
  } else {
    if (delay <= 0) {
      double d = last->duration();
      double end = last->trackTime_;
      // With a looping 1 s entry at 2.3 s, the end is 1 * (1 + 2) = 3; a delay of 0 and a mix of
      // 0.2 then give a switch at 2.8. A once entry already past its end counts from where it is
      // now.
      if (d > 0) end = last->loop ? d * (1 + std::floor((last->trackTime_ + kEps) / d)) : std::max(d, last->trackTime_);
      delay = static_cast<float>(end + delay - entry->mixDuration);
    }
    entry->delay = std::max(0.0f, delay);
    t.queue.push_back(entry);
  }
  if (onAnimationSet) onAnimationSet(track, anim->name, loop);
  Drain();
  return entry.get();
}

void AnimationState::ClearTrack(int track) {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return;
  Track& t = tracks_[static_cast<size_t>(track)];
  t.queue.clear();
  if (t.current) {
    if (t.current->mixingFrom_) {
      pending_.push_back({EventType::End, t.current->mixingFrom_, nullptr});
      t.current->mixingFrom_.reset();
    }
    pending_.push_back({EventType::End, t.current, nullptr});
    t.current.reset();
  }
  Drain();
}

void AnimationState::ClearTracks() {
  // The size is read again on each pass because ClearTrack drains, and a callback may add tracks.
  // An animation that a callback starts on a track already cleared stays.
  for (size_t i = 0; i < tracks_.size(); ++i) ClearTrack(static_cast<int>(i));
}

TrackEntry* AnimationState::GetCurrent(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
  return tracks_[static_cast<size_t>(track)].current.get();
}

std::string AnimationState::CurrentAnimationName(int track) const {
  TrackEntry* e = GetCurrent(track);
  return e ? e->animationName() : std::string();
}

void AnimationState::Update(float delta) {
  retired_.clear();
  // Tracks only queue events here; a callback run inside this loop could resize tracks_ under it.
  for (Track& t : tracks_) UpdateTrack(t, delta);
  Drain();
}

// The fading entry's time advances without QueueCrossed, so it fires no more keys or Complete. The
// mix itself runs on unscaled seconds.
void AnimationState::UpdateTrack(Track& t, float delta) {
  std::shared_ptr<TrackEntry> e = t.current;
  if (!e) return;
  if (e->mixingFrom_) {
    e->mixingFrom_->trackTime_ += static_cast<double>(delta) * e->mixingFrom_->timeScale;
    e->mixTime_ += delta;
    if (e->mixTime_ + kEps >= e->mixDuration) {
      pending_.push_back({EventType::End, e->mixingFrom_, nullptr});
      e->mixingFrom_.reset();
    }
  }
  double real = delta;  // unscaled seconds still to spend on this track
  if (e->delay > 0) {
    e->delay -= delta;
    if (e->delay > kEps) return;
    // A delay of 0.1 s with a delta of 0.25 s leaves 0.15 s to play in this frame.
    real = std::max(0.0, -static_cast<double>(e->delay));
    e->delay = 0;
  }
  // Each pass either uses up the frame or takes one entry off the queue, so several short entries
  // can pass in one update. At time scale 2 from 0.9, 0.1 s reaches 1.1; a switch at 1.0 leaves
  // 0.1 / 2 = 0.05 s for the next entry.
  for (;;) {
    double before = e->trackTime_;
    double end = before + real * e->timeScale;
    if (!t.queue.empty()) {
      std::shared_ptr<TrackEntry> next = t.queue.front();
      // A switch time already behind the entry means now; track time is not wound back.
      double switchAt = std::max(static_cast<double>(next->delay), before);
      if (end + kEps >= switchAt) {
        // Stops at the switch, so later keys of the outgoing entry stay silent, and its events are
        // queued ahead of the next entry's Start.
        QueueCrossed(e, e->lastTime_, switchAt);
        // What is left of this frame plays on the next entry, so its keys keep their timing.
        real = e->timeScale > 0 ? std::max(0.0, end - switchAt) / e->timeScale : 0.0;
        e->trackTime_ = e->lastTime_ = switchAt;
        t.queue.erase(t.queue.begin());
        // While queued, delay was a time on the previous entry; left in place it would now be read
        // as a wait.
        next->delay = 0;
        SetCurrent(t, next, true);
        e = next;
        continue;
      }
    }
    QueueCrossed(e, e->lastTime_, end);
    // The next window opens exactly where this one closed, so no key fires twice.
    e->trackTime_ = e->lastTime_ = end;
    return;
  }
}

// With a 1 s loop and a key at 0.25, the window (0.9, 2.3] gives Complete at 1, the key at 1.25,
// Complete at 2 and the key at 2.25. The first loop index is clamped to 0 because `from` is -1 on
// the first update.
void AnimationState::QueueCrossed(const std::shared_ptr<TrackEntry>& e, double from, double to) {
  const AnimationData& anim = e->animation();
  double d = anim.duration;
  if (e->loop && d > 0) {
    auto first = static_cast<long long>(std::max(0.0, std::floor((from + kEps) / d)));
    auto last = static_cast<long long>(std::floor((to + kEps) / d));
    for (long long k = first; k <= last; ++k) {
      double base = static_cast<double>(k) * d;
      for (const AnimationEvent& ev : anim.events)
        if (Crossed(base + ev.time, from, to)) pending_.push_back({EventType::Event, e, &ev});
      if (Crossed(base + d, from, to)) pending_.push_back({EventType::Complete, e, nullptr});
    }
    return;
  }
  // Looping entries of zero length come here too, which avoids dividing by zero and completes them
  // once.
  for (const AnimationEvent& ev : anim.events)
    if (Crossed(ev.time, from, to)) pending_.push_back({EventType::Event, e, &ev});
  if (Crossed(d, from, to)) pending_.push_back({EventType::Complete, e, nullptr});
}

void AnimationState::Apply(Skeleton& skeleton) const {
  std::vector<Bone>& bones = skeleton.bones();
  auto save = [&bones](std::vector<BonePose>& out) {
    out.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i)
      out[i] = {bones[i].x, bones[i].y, bones[i].rotation, bones[i].scaleX, bones[i].scaleY};
  };
  for (const Track& t : tracks_) {
    const TrackEntry* e = t.current.get();
    if (!e || e->delay > 0) continue;
    const TrackEntry* from = e->mixingFrom_.get();
    if (!from || e->mixDuration <= 0) {
      skeleton.ApplyAnimation(e->animation(), e->AnimationTime());
      continue;
    }
    // Cross-fade: pose both over what the lower tracks left, then blend the bones.
    save(savedPose_);
    skeleton.ApplyAnimation(from->animation(), from->AnimationTime(), true);
    save(fromPose_);
    // The new animation must start from the lower tracks' pose, not from the fading one, or the
    // old pose would leak into bones it does not key.
    for (size_t i = 0; i < bones.size(); ++i) {
      const BonePose& p = savedPose_[i];
      bones[i].x = p.x, bones[i].y = p.y, bones[i].rotation = p.rotation;
      bones[i].scaleX = p.scaleX, bones[i].scaleY = p.scaleY;
    }
    skeleton.ApplyAnimation(e->animation(), e->AnimationTime());
    // 0.05 s into a 0.2 s mix gives 0.25, so a bone going from x 10 to x 20 stands at 12.5.
    float a = mathf::Clamp01(static_cast<float>(e->mixTime_ / e->mixDuration));
    for (size_t i = 0; i < bones.size(); ++i) {
      const BonePose& f = fromPose_[i];
      Bone& b = bones[i];
      b.x = mathf::LerpUnclamped(f.x, b.x, a);
      b.y = mathf::LerpUnclamped(f.y, b.y, a);
      b.rotation = mathf::LerpUnclamped(f.rotation, b.rotation, a);
      b.scaleX = mathf::LerpUnclamped(f.scaleX, b.scaleX, a);
      b.scaleY = mathf::LerpUnclamped(f.scaleY, b.scaleY, a);
    }
  }
}

// Ids start at 1 and rise, and the map is walked in id order, so listeners hear an event in the
// order they were added.
int AnimationState::OnStart(std::function<void(TrackEntry&)> fn) {
  listeners_[nextListener_] = {std::move(fn), nullptr, EventType::Start};
  return nextListener_++;
}

int AnimationState::OnEnd(std::function<void(TrackEntry&)> fn) {
  listeners_[nextListener_] = {std::move(fn), nullptr, EventType::End};
  return nextListener_++;
}

int AnimationState::OnComplete(std::function<void(TrackEntry&)> fn) {
  listeners_[nextListener_] = {std::move(fn), nullptr, EventType::Complete};
  return nextListener_++;
}

int AnimationState::OnEvent(std::function<void(TrackEntry&, const AnimationEvent&)> fn) {
  listeners_[nextListener_] = {nullptr, std::move(fn), EventType::Event};
  return nextListener_++;
}

void AnimationState::RemoveListener(int id) { listeners_.erase(id); }

void AnimationState::Drain() {
  if (draining_) return;  // the outer drain delivers what callbacks queue
  draining_ = true;
  std::vector<int> ids;
  for (size_t i = 0; i < pending_.size(); ++i) {
    Pending p = pending_[i];  // callbacks may queue more and move the vector
    TrackEntry& e = *p.entry;
    // Copies: a callback may replace or clear the very function that is running.
    switch (p.type) {
      case EventType::Start:
        if (auto fn = e.onStart) fn(e);
        break;
      case EventType::End:
        if (auto fn = e.onEnd) fn(e);
        // Keeps the ended entry alive, so raw pointers handed out earlier hold until the next
        // Update clears the list.
        retired_.push_back(p.entry);
        break;
      case EventType::Complete:
        if (auto fn = e.onComplete) fn(e);
        break;
      case EventType::Event:
        if (auto fn = e.onEvent) fn(e, *p.event);
        break;
    }
    // The ids are gathered before any listener runs: one added during this event does not hear it,
    // and one removed is skipped by the lookup below.
    ids.clear();
    for (auto& [id, l] : listeners_)
      if (l.type == p.type) ids.push_back(id);
    for (int id : ids) {
      auto it = listeners_.find(id);
      if (it == listeners_.end()) continue;  // removed by an earlier listener
      if (p.type == EventType::Event) {
        auto fn = it->second.eventFn;
        fn(e, *p.event);
      } else {
        auto fn = it->second.entryFn;
        fn(e);
      }
    }
  }
  pending_.clear();
  draining_ = false;
}

}  // namespace engine
