// A skeleton asset as loaded: bones, slots, skins of attachments and named animations. Immutable
// once parsed and shared by every skeleton made from it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// How a keyframe moves on to the next one.
enum class CurveType : unsigned char { Linear, Stepped, Ease };

// Eased progress through a key segment; `t` in [0, 1]. Stepped holds the key until the next one,
// Ease is in-out (slow start, slow end).
float EvaluateCurve(CurveType curve, float t);

template <class V>
struct Keyframe {
  float time = 0;
  V value{};
  CurveType curve = CurveType::Linear;
};
using FloatKey = Keyframe<float>;
using Vec2Key = Keyframe<Vec2>;
using ColorKey = Keyframe<Color>;

struct AttachmentKey {
  float time = 0;
  std::string name;  // empty: the slot shows nothing
};

// A named moment of an animation with its payload, handed to event listeners.
struct AnimationEvent {
  float time = 0;
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

// Rotation is added to the bone's setup rotation, translation added to its setup position, scale
// multiplies its setup scale.
struct BoneTimelines {
  int bone = -1;
  std::vector<FloatKey> rotate;
  std::vector<Vec2Key> translate;
  std::vector<Vec2Key> scale;
};

struct SlotTimelines {
  int slot = -1;
  std::vector<AttachmentKey> attachment;
  std::vector<ColorKey> color;
  std::vector<FloatKey> alpha;
};

struct AnimationData {
  std::string name;
  float duration = 0;
  std::vector<BoneTimelines> bones;
  std::vector<SlotTimelines> slots;
  std::vector<AnimationEvent> events;  // sorted by time
};

struct BoneData {
  std::string name;
  int parent = -1;  // always an earlier bone
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, length = 0;
};

struct SlotData {
  std::string name;
  int bone = 0;
  std::string attachment;  // shown in the setup pose; empty for none
  Color color;
};

// A picture placed in its bone's space.
struct AttachmentData {
  std::string picture;  // asset path, e.g. "Characters/Parts/eye_open"
  float x = 0, y = 0, rotation = 0;
  float width = 1, height = 1;
  float scaleX = 1, scaleY = 1;
};

struct SkinData {
  std::string name;
  // Per slot index: attachment name -> attachment.
  std::vector<std::unordered_map<std::string, AttachmentData>> slots;

  const AttachmentData* Find(int slot, std::string_view attachment) const;
};

struct SkeletonData {
  static constexpr const char* kDefaultSkin = "default";

  std::string name;  // the asset path it was loaded from
  std::vector<BoneData> bones;  // parents before children
  std::vector<SlotData> slots;  // draw order
  SkinData defaultSkin;
  std::map<std::string, SkinData, std::less<>> skins;  // named skins besides "default"
  std::map<std::string, AnimationData, std::less<>> animations;

  int FindBone(std::string_view name) const;  // -1 when missing
  int FindSlot(std::string_view name) const;
  const SkinData* FindSkin(std::string_view name) const;  // "default" finds the default skin
  const AnimationData* FindAnimation(std::string_view name) const;
};

}  // namespace engine
