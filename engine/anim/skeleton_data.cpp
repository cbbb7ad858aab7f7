/*
 * Evaluates key curves and looks up bones, slots, skins, animations and attachments by name; a
 * miss gives -1 or null.
 */
#include "engine/anim/skeleton_data.h"

namespace engine {

float EvaluateCurve(CurveType curve, float t) {
  t = mathf::Clamp01(t);
  switch (curve) {
    case CurveType::Linear: return t;
    // The starting key holds for the whole segment: 0.99 still gives 0.
    case CurveType::Stepped: return t >= 1 ? 1.0f : 0.0f;
    // Two parabolas that meet at 0.5: t 0.25 gives 0.125 and 0.75 gives 0.875.
    case CurveType::Ease: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
  }
  return t;
}

const AttachmentData* SkinData::Find(int slot, std::string_view attachment) const {
  if (slot < 0 || static_cast<size_t>(slot) >= slots.size()) return nullptr;
  const auto& map = slots[static_cast<size_t>(slot)];
  // This map is keyed by std::string without a string_view lookup, so the name is copied.
  auto it = map.find(std::string(attachment));
  return it == map.end() ? nullptr : &it->second;
}

int SkeletonData::FindBone(std::string_view n) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == n) return static_cast<int>(i);
  return -1;
}

int SkeletonData::FindSlot(std::string_view n) const {
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].name == n) return static_cast<int>(i);
  return -1;
}

const SkinData* SkeletonData::FindSkin(std::string_view n) const {
  if (n == kDefaultSkin) return &defaultSkin;
  auto it = skins.find(n);
  return it == skins.end() ? nullptr : &it->second;
}

const AnimationData* SkeletonData::FindAnimation(std::string_view n) const {
  auto it = animations.find(n);
  return it == animations.end() ? nullptr : &it->second;
}

}  // namespace engine
