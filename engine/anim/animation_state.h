// Which animations a skeleton plays: a few tracks (track 0 is the main one), each with a current
// entry, an optional entry fading out, and entries queued after it. Time comes in through Update;
// Apply poses a skeleton. Start, End, Complete and keyed events reach per-entry callbacks first,
// then the state-wide listeners, always after the state itself is consistent again, so a callback
// may set or clear animations on the same state.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/skeleton_data.h"

namespace engine {

class Skeleton;
class AnimationState;

class TrackEntry {
 public:
  const std::string& animationName() const { return animation_->name; }
  const AnimationData& animation() const { return *animation_; }
  float duration() const { return animation_->duration; }
  int track() const { return track_; }
  // Seconds this entry has played (times its own time scale); keeps growing after a once entry ends.
  double trackTime() const { return trackTime_; }
  // Seconds into the animation that the pose shows.
  float AnimationTime() const;
  // True once the end of the animation has been reached (the first loop, for a looping entry).
  bool IsComplete() const;

  bool loop = false;
  float timeScale = 1;
  // Queued entry: seconds of the previous entry's track time at which this one takes over.
  // Current entry: seconds still to wait before it starts playing.
  float delay = 0;
  // Cross-fade of bone poses from the entry this one replaces; 0 switches at once.
  float mixDuration = 0;

  // Per-entry callbacks; they run before the state-wide listeners.
  std::function<void(TrackEntry&)> onStart, onEnd, onComplete;
  std::function<void(TrackEntry&, const AnimationEvent&)> onEvent;

 private:
  friend class AnimationState;
  const AnimationData* animation_ = nullptr;
  int track_ = 0;
  double trackTime_ = 0;
  double lastTime_ = -1;  // track time of the previous update; -1 so keys at 0 fire on the first one
  double mixTime_ = 0;
  std::shared_ptr<TrackEntry> mixingFrom_;
};

class AnimationState {
 public:
  static constexpr int kMaxTracks = 8;

  // A state without data plays nothing; every name is unknown to it.
  explicit AnimationState(std::shared_ptr<const SkeletonData> data);
  ~AnimationState();
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  // Plays `name` on `track` now, replacing the current entry and dropping the queued ones. An
  // unknown name is logged once per skeleton and name; the current animation goes on and null is
  // returned. The entry stays valid until the Update after its End.
  TrackEntry* SetAnimation(int track, std::string_view name, bool loop);
  // Queues `name` after the last entry of `track`. `delay` > 0: starts that many seconds into the
  // previous entry; `delay` <= 0: at the previous entry's end (its next loop end, for a looping one),
  // moved by `delay` and earlier by the mix duration. On an empty track it starts after `delay`.
  TrackEntry* AddAnimation(int track, std::string_view name, bool loop, float delay);
  // Ends the track's entries (End for the current and fading ones; queued ones are dropped).
  void ClearTrack(int track);
  void ClearTracks();

  TrackEntry* GetCurrent(int track) const;
  // Name of the track's current animation, or "" when the track is empty.
  std::string CurrentAnimationName(int track = 0) const;

  // Mix duration given to new entries.
  void SetDefaultMix(float seconds) { defaultMix_ = seconds; }
  float defaultMix() const { return defaultMix_; }

  // Advances every track by `delta` seconds and fires what it crosses.
  void Update(float delta);
  // Poses `skeleton` from the tracks, lowest first (higher tracks override what they key).
  void Apply(Skeleton& skeleton) const;

  // State-wide listeners; each returns an id for RemoveListener.
  int OnStart(std::function<void(TrackEntry&)> fn);
  int OnEnd(std::function<void(TrackEntry&)> fn);
  int OnComplete(std::function<void(TrackEntry&)> fn);
  int OnEvent(std::function<void(TrackEntry&, const AnimationEvent&)> fn);
  void RemoveListener(int id);

  // Told of every SetAnimation/AddAnimation that takes effect (the component traces it).
  std::function<void(int track, const std::string& name, bool loop)> onAnimationSet;

  const SkeletonData* data() const { return data_.get(); }

 private:
  struct Track {
    std::shared_ptr<TrackEntry> current;
    std::vector<std::shared_ptr<TrackEntry>> queue;
  };
  enum class EventType { Start, End, Complete, Event };
  struct Pending {
    EventType type;
    std::shared_ptr<TrackEntry> entry;
    const AnimationEvent* event;
  };
  struct Listener {
    std::function<void(TrackEntry&)> entryFn;
    std::function<void(TrackEntry&, const AnimationEvent&)> eventFn;
    EventType type;
  };

  const AnimationData* FindOrLog(int track, std::string_view name) const;
  std::shared_ptr<TrackEntry> NewEntry(int track, const AnimationData* anim, bool loop) const;
  void SetCurrent(Track& t, std::shared_ptr<TrackEntry> entry, bool replacing);
  void UpdateTrack(Track& t, float delta);
  void QueueCrossed(const std::shared_ptr<TrackEntry>& e, double from, double to);
  void Drain();

  std::shared_ptr<const SkeletonData> data_;
  std::vector<Track> tracks_;
  float defaultMix_ = 0;
  std::vector<Pending> pending_;
  bool draining_ = false;
  std::map<int, Listener> listeners_;
  int nextListener_ = 1;
  std::vector<std::shared_ptr<TrackEntry>> retired_;  // ended entries, freed at the next Update
  struct BonePose {
    float x, y, rotation, scaleX, scaleY;
  };
  mutable std::vector<BonePose> savedPose_, fromPose_;
};

}  // namespace engine
