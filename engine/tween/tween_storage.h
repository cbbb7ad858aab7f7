// Internal to the tween module: the scheduler's records and pools. Tweens are plain records in
// chunked slots (addresses never move, so a callback that starts tweens cannot pull a record out
// from under the update), reused through a free list with a generation count that turns old
// references stale. Callbacks live apart from the per-frame data.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/catmull_rom_path.h"
#include "engine/tween/tweens.h"

namespace engine::tween_internal {

constexpr uint32_t kNone = 0xFFFFFFFFu;
// Slack when comparing played time with a duration: sums of frame times carry rounding, and a
// tween that is a hair short of its end must still end on the frame it is due.
constexpr double kTimeEpsilon = 1e-6;

enum class Kind : uint8_t { Call, Float, Alpha, Move, MoveLocal, Scale, Rotate, RotateLocal, Path, Sequence };

namespace flag {
constexpr uint32_t kAlive = 1u << 0;
constexpr uint32_t kKilled = 1u << 1;     // dead; the slot is freed once no callback is running
constexpr uint32_t kPlaying = 1u << 2;    // not paused
constexpr uint32_t kStarted = 1u << 3;    // start values read, OnStart ran
constexpr uint32_t kDelayDone = 1u << 4;
constexpr uint32_t kCompleted = 1u << 5;
constexpr uint32_t kRealTime = 1u << 6;
constexpr uint32_t kRelative = 1u << 7;
constexpr uint32_t kAutoKill = 1u << 8;
constexpr uint32_t kHasTarget = 1u << 9;  // dies with `target`
constexpr uint32_t kNested = 1u << 10;    // driven by a sequence
constexpr uint32_t kBegun = 1u << 11;     // nested: reached in the current loop of its sequence
constexpr uint32_t kDone = 1u << 12;      // nested: finished in the current loop
constexpr uint32_t kOnStart = 1u << 13;   // the callbacks that are set, so the update skips the rest
constexpr uint32_t kOnUpdate = 1u << 14;
constexpr uint32_t kOnComplete = 1u << 15;
constexpr uint32_t kOnKill = 1u << 16;
constexpr uint32_t kCurve = 1u << 17;     // eased by a custom curve
}  // namespace flag

// Per-frame data of one tween.
struct Record {
  uint32_t generation = 1;
  uint32_t flags = 0;
  Kind kind = Kind::Call;
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
  float easeParam = 0;
  float delay = 0;
  float duration = 0;
  int32_t loops = 1;            // -1: forever
  uint32_t data = kNone;        // path or sequence slot
  double delayElapsed = 0;
  double played = 0;            // seconds since start, across loops
  Vec3 from, to;                // Float, Alpha and the angles use x
  Handle<Object> target;
  std::function<void(float)> apply;  // Float and Alpha
};

// Callbacks and rarely touched settings.
struct Cold {
  TweenCallback onStart, onUpdate, onComplete, onKill;
  std::function<float()> getter;  // Alpha
  EaseCurve curve;
  uint64_t id = 0;                // 0: none; see IntIdKey / NameIdKey
  double seqStart = 0;            // inside a sequence: where it sits on the timeline
};

struct SequenceData {
  struct Child {
    uint32_t slot, generation;
  };
  std::vector<Child> children;  // in placement order
  double lastPlaced = 0;        // start of the previous Append/Join/callback, for Join
  int64_t loop = 0;             // loop whose state the children hold
  double at = 0;                // timeline position the children were last brought to
};

struct PathData {
  std::vector<Vec3> waypoints;
  std::vector<Vec3> points;  // the start position, then the waypoints
  CatmullRomPath path;
};

// String ids are interned to small numbers so records stay plain and a lookup by name does not
// allocate; a name is forgotten when no tween uses it any more.
class NameTable {
 public:
  uint32_t Acquire(std::string_view name);
  void Release(uint32_t index);
  // kNone when no tween uses this name.
  uint32_t Find(std::string_view name) const;

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, uint32_t, Hash, std::equal_to<>> index_;
  std::vector<std::string> names_;
  std::vector<uint32_t> uses_;
  std::vector<uint32_t> free_;
};

inline uint64_t IntIdKey(int id) { return (1ull << 32) | static_cast<uint32_t>(id); }
inline uint64_t NameIdKey(uint32_t name) { return (2ull << 32) | name; }
inline bool IsNameKey(uint64_t key) { return (key >> 32) == 2; }

// Slots whose addresses never change: chunks of fixed size, allocated as the pool grows.
template <class T>
class ChunkedArray {
 public:
  static constexpr uint32_t kBits = 10;
  static constexpr uint32_t kSize = 1u << kBits;
  T& operator[](uint32_t i) { return chunks_[i >> kBits][i & (kSize - 1)]; }
  const T& operator[](uint32_t i) const { return chunks_[i >> kBits][i & (kSize - 1)]; }
  uint32_t capacity() const { return static_cast<uint32_t>(chunks_.size()) * kSize; }
  void Grow() { chunks_.push_back(std::make_unique<T[]>(kSize)); }

 private:
  std::vector<std::unique_ptr<T[]>> chunks_;
};

struct Scheduler {
  ChunkedArray<Record> records;
  ChunkedArray<Cold> cold;
  std::vector<uint32_t> freeSlots;
  struct Entry {
    uint32_t slot, generation;
  };
  std::vector<Entry> active;     // top-level tweens in creation order (stale entries are skipped)
  bool activeDirty = false;      // entries to drop: adopted into a sequence
  std::vector<uint32_t> garbage;  // killed, freed when no callback is running
  std::vector<uint32_t> collecting;
  int depth = 0;                 // nesting of scheduler work that can run callbacks
  std::vector<std::unique_ptr<SequenceData>> sequences;
  std::vector<uint32_t> freeSequences;
  std::vector<std::unique_ptr<PathData>> paths;
  std::vector<uint32_t> freePaths;
  NameTable names;

  // Holds off freeing killed slots while callbacks may still be running up the stack.
  struct Guard {
    explicit Guard(Scheduler& s) : impl(s) { ++impl.depth; }
    ~Guard() {
      if (--impl.depth == 0) impl.Collect();
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    Scheduler& impl;
  };

  // --- storage (tweens.cpp) ---
  uint32_t Allocate(Kind kind);
  TweenRef Ref(uint32_t slot) { return TweenRef(this, slot, records[slot].generation); }
  bool Valid(uint32_t slot, uint32_t generation) const {
    if (slot >= records.capacity()) return false;
    const Record& r = records[slot];
    return r.generation == generation && (r.flags & flag::kAlive) && !(r.flags & flag::kKilled);
  }
  bool Valid(const detail::TweenHandle& h) const;
  void Free(uint32_t slot);
  void Collect();
  void SetId(uint32_t slot, uint64_t key);
  template <class Fn>
  int ForEachTopLevel(Fn&& fn);
  uint32_t NewPath();
  uint32_t NewSequenceData();

  // --- running (tween_update.cpp) ---
  void Pass(double gameDelta, double realDelta);
  void StepTopLevel(uint32_t slot, double dt);
  // Brings a tween to `played` seconds; returns false when it died on the way (a callback killed
  // it, or its target is gone).
  bool Seek(uint32_t slot, double played, bool fire, bool forceComplete = false);
  bool Begin(uint32_t slot, bool fire);
  void ApplyValue(uint32_t slot, double played, bool complete);
  void Write(Record& r, float eased, int64_t loop);
  bool GotoTimeline(uint32_t slot, int64_t loop, double at, bool fire);
  bool MoveChildren(uint32_t slot, double at, bool fire);
  void ResetChildren(uint32_t slot);
  void Kill(uint32_t slot, bool complete);
  void MarkKilled(uint32_t slot, bool runOnKill);
  void CompleteNow(uint32_t slot);
  void Restart(uint32_t slot);
  // A target or owner whose destroy was requested is as good as gone: it is freed only when the
  // frame ends, but nothing of it may run after the request.
  bool TargetAlive(const Record& r) const {
    if (!(r.flags & flag::kHasTarget)) return true;
    const Object* target = r.target.get();
    return target && !target->pendingDestroy();
  }
  // One play of all loops; infinite for endless loops.
  static double Span(const Record& r) {
    return r.loops < 0 ? HUGE_VAL : static_cast<double>(r.duration) * r.loops;
  }
};

}  // namespace engine::tween_internal
