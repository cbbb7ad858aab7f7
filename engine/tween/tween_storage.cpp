// The scheduler's storage: interned names, slots and their reuse, freeing what was killed.
#include "engine/tween/tween_storage.h"

#include <algorithm>

namespace engine::tween_internal {

// --- names ---

uint32_t NameTable::Acquire(std::string_view name) {
  auto it = index_.find(name);
  if (it != index_.end()) {
    ++uses_[it->second];
    return it->second;
  }
  uint32_t i;
  if (!free_.empty()) {
    i = free_.back();
    free_.pop_back();
    // A recycled index keeps its old text until this point, as Release only removes the lookup
    // entry.
    names_[i] = std::string(name);
    uses_[i] = 1;
  } else {
    i = static_cast<uint32_t>(names_.size());
    names_.emplace_back(name);
    uses_.push_back(1);
  }
  index_.emplace(names_[i], i);
  return i;
}

void NameTable::Release(uint32_t i) {
  // Unknown indices and names with no uses left are ignored, so an index cannot enter the free
  // list twice.
  if (i >= uses_.size() || uses_[i] == 0) return;
  if (--uses_[i] > 0) return;
  auto it = index_.find(std::string_view(names_[i]));
  if (it != index_.end()) index_.erase(it);
  free_.push_back(i);
}

uint32_t NameTable::Find(std::string_view name) const {
  auto it = index_.find(name);
  return it == index_.end() ? kNone : it->second;
}

// --- slots ---

uint32_t Scheduler::Allocate(Kind kind) {
  if (freeSlots.empty()) {
    uint32_t base = records.capacity();
    records.Grow();
    // Both arrays grow together because one slot number indexes both.
    cold.Grow();
    // Pushed in descending order so that pop_back hands slots out ascending: the first chunk
    // yields 0, 1, 2 and so on.
    for (uint32_t i = ChunkedArray<Record>::kSize; i-- > 0;) freeSlots.push_back(base + i);
  }
  uint32_t slot = freeSlots.back();
  freeSlots.pop_back();
  Record& r = records[slot];
  r.flags = flag::kAlive | flag::kPlaying | flag::kAutoKill;
  r.kind = kind;
  active.push_back({slot, r.generation});
  return slot;
}

void Scheduler::Free(uint32_t slot) {
  Record& r = records[slot];
  Cold& c = cold[slot];
  // The cast keeps the low 32 bits of the key, which hold the name's index.
  if (IsNameKey(c.id)) names.Release(static_cast<uint32_t>(c.id));
  if (r.data != kNone) {
    // Path and sequence data go back to their pools without being destroyed; data indexes one pool
    // or the other depending on kind.
    if (r.kind == Kind::Sequence) {
      SequenceData& sd = *sequences[r.data];
      sd.children.clear();
      sd.lastPlaced = 0;
      sd.loop = 0;
      sd.at = 0;
      freeSequences.push_back(r.data);
    } else {
      freePaths.push_back(r.data);
    }
  }
  uint32_t generation = r.generation + 1;
  r = Record{};
  // Skips 0 on wrap-around, so a handle with the default generation never matches a slot.
  r.generation = generation == 0 ? 1 : generation;
  c = Cold{};
  // Comes last, so a tween started by a destructor above cannot be given this slot while it is
  // still being reset.
  freeSlots.push_back(slot);
}

void Scheduler::Collect() {
  if (garbage.empty() && !activeDirty) return;
  // Freeing destroys captured state, whose destructors are the caller's code: keep the guard up.
  ++depth;
  while (!garbage.empty()) {
    // Destructors run by Free may lead to more kills; swapping keeps the list being walked
    // separate from garbage, and the outer loop picks up the additions.
    std::swap(garbage, collecting);
    for (uint32_t slot : collecting) Free(slot);
    collecting.clear();
  }
  // Lowered by hand, since a Guard reaching zero here would call Collect again.
  --depth;
  std::erase_if(active, [this](Entry e) {
    const Record& r = records[e.slot];
    // Free has already advanced the generation of collected slots, so their entries fail the first
    // test; adopted children fail on kNested.
    return r.generation != e.generation || (r.flags & (flag::kKilled | flag::kNested));
  });
  activeDirty = false;
}

void Scheduler::SetId(uint32_t slot, uint64_t key) {
  Cold& c = cold[slot];
  // The slot owns one use of its name: the old one is given back, and the caller must already have
  // acquired the new one.
  if (IsNameKey(c.id)) names.Release(static_cast<uint32_t>(c.id));
  c.id = key;
}

uint32_t Scheduler::NewPath() {
  if (freePaths.empty()) {
    paths.push_back(std::make_unique<PathData>());
    return static_cast<uint32_t>(paths.size() - 1);
  }
  uint32_t i = freePaths.back();
  freePaths.pop_back();
  return i;
}

uint32_t Scheduler::NewSequenceData() {
  if (freeSequences.empty()) {
    sequences.push_back(std::make_unique<SequenceData>());
    return static_cast<uint32_t>(sequences.size() - 1);
  }
  uint32_t i = freeSequences.back();
  freeSequences.pop_back();
  return i;
}

}  // namespace engine::tween_internal
