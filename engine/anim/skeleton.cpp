/*
 * Turns shared skeleton data and keyed animations into the pose of one instance. Bones and slots
 * keep raw pointers into the data, which the skeleton co-owns. A pose runs in a fixed order: setup
 * values for the bones and base values for the slots, then ApplyAnimation over them, then
 * UpdateWorldTransform, which reads the local bone values left by the earlier steps. Slots carry a
 * base layer beside the shown one, so a choice made by SetAttachment outlives the per-pose reset.
 */
#include "engine/anim/skeleton.h"

#include <cmath>
#include <optional>

#include "engine/core/log.h"

namespace engine {

namespace {

float LerpF(float a, float b, float t) { return a + (b - a) * t; }
Vec2 LerpV(Vec2 a, Vec2 b, float t) { return Vec2::Lerp(a, b, t); }
Color LerpC(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

// The keyed value at `time`; nothing before the first key. The curve of a key shapes the segment
// that starts at it.
template <class V>
std::optional<V> Sample(const std::vector<Keyframe<V>>& keys, float time, V (*lerp)(V, V, float)) {
  if (keys.empty() || time < keys.front().time) return std::nullopt;
  if (time >= keys.back().time) return keys.back().value;
  // Both ends are handled above, so the search stops inside the vector. With keys at 0, 1 and 3
  // and time 2, i ends at 2 and t is 0.5; of two keys at one time, the later wins.
  size_t i = 1;
  while (keys[i].time <= time) ++i;  // keys[i-1].time <= time < keys[i].time
  const Keyframe<V>& a = keys[i - 1];
  const Keyframe<V>& b = keys[i];
  float span = b.time - a.time;
  float t = span > 0 ? (time - a.time) / span : 1.0f;
  return lerp(a.value, b.value, EvaluateCurve(a.curve, t));
}

// Names can't be blended, so the last key at or before `time` holds. Null means no key yet; a
// pointer to an empty name means the slot is keyed to show nothing.
const std::string* SampleAttachment(const std::vector<AttachmentKey>& keys, float time) {
  if (keys.empty() || time < keys.front().time) return nullptr;
  size_t i = 0;
  while (i + 1 < keys.size() && keys[i + 1].time <= time) ++i;
  return &keys[i].name;
}

}  // namespace

// The angle comes back from atan2, so it lies between -180 and 180 and whole turns are lost.
float Bone::WorldRotation() const { return std::atan2(world.b, world.a) * kRad2Deg; }

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  if (!data_) return;
  bones_.resize(data_->bones.size());
  for (size_t i = 0; i < bones_.size(); ++i) {
    bones_[i].data = &data_->bones[i];
    bones_[i].parent = data_->bones[i].parent;
  }
  slots_.resize(data_->slots.size());
  for (size_t i = 0; i < slots_.size(); ++i) slots_[i].data = &data_->slots[i];
  SetToSetupPose();
}

std::string Skeleton::Label() const { return data_ ? data_->name : std::string("(no skeleton)"); }

Bone* Skeleton::FindBone(std::string_view name) {
  for (auto& b : bones_)
    if (b.data->name == name) return &b;
  return nullptr;
}

Slot* Skeleton::FindSlot(std::string_view name) {
  for (auto& s : slots_)
    if (s.data->name == name) return &s;
  return nullptr;
}

bool Skeleton::SetSkin(std::string_view name) {
  if (name.empty() || name == SkeletonData::kDefaultSkin) {
    skin_ = nullptr;
    skinName_.clear();
    return true;
  }
  const SkinData* skin = data_ ? data_->FindSkin(name) : nullptr;
  if (!skin) {
    std::string label = Label();
    log::Once(log::Level::Warning, "anim-skin:" + label + ":" + std::string(name),
              label + ": no skin '" + std::string(name) + "'; the current skin stays");
    return false;
  }
  // Slots keep their attachment names; ResolveAttachment looks them up in the new skin from here
  // on.
  skin_ = skin;
  skinName_ = std::string(name);
  return true;
}

const AttachmentData* Skeleton::GetAttachment(int slot, std::string_view name) const {
  if (!data_ || name.empty()) return nullptr;
  if (skin_)
    if (const AttachmentData* a = skin_->Find(slot, name)) return a;
  return data_->defaultSkin.Find(slot, name);
}

bool Skeleton::SetAttachment(std::string_view slotName, std::string_view attachment) {
  std::string label = Label();
  Slot* slot = FindSlot(slotName);
  if (!slot) {
    log::Once(log::Level::Warning, "anim-slot:" + label + ":" + std::string(slotName),
              label + ": no slot '" + std::string(slotName) + "'");
    return false;
  }
  if (!attachment.empty() && !GetAttachment(SlotIndex(*slot), attachment)) {
    std::string skin = skinName_.empty() ? SkeletonData::kDefaultSkin : skinName_;
    log::Once(log::Level::Warning, "anim-att:" + label + ":" + std::string(slotName) + ":" + std::string(attachment),
              label + ": slot '" + std::string(slotName) + "' has no attachment '" + std::string(attachment) +
                  "' in skin '" + skin + "'");
    return false;
  }
  // Written to the base as well, or the next ResetSlotsToBase would undo it.
  slot->baseAttachment = std::string(attachment);
  slot->attachment = slot->baseAttachment;
  return true;
}

void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
  for (auto& b : bones_) {
    b.x = b.data->x;
    b.y = b.data->y;
    b.rotation = b.data->rotation;
    b.scaleX = b.data->scaleX;
    b.scaleY = b.data->scaleY;
  }
}

void Skeleton::SetSlotsToSetupPose() {
  for (auto& s : slots_) {
    s.baseAttachment = s.data->attachment;
    s.baseColor = s.data->color;
  }
  ResetSlotsToBase();
}

void Skeleton::ResetSlotsToBase() {
  for (auto& s : slots_) {
    s.attachment = s.baseAttachment;
    s.color = s.baseColor;
  }
}

// Offsets start from the setup pose, not the current one: setup rotation 10 with a key of 30 gives
// 40 however often it runs. Indices in `anim` are used unchecked, so it must belong to this
// skeleton's data.
void Skeleton::ApplyAnimation(const AnimationData& anim, float time, bool bonesOnly) {
  for (const BoneTimelines& tl : anim.bones) {
    Bone& b = bones_[static_cast<size_t>(tl.bone)];
    if (auto r = Sample(tl.rotate, time, LerpF)) b.rotation = b.data->rotation + *r;
    if (auto t = Sample(tl.translate, time, LerpV)) {
      b.x = b.data->x + t->x;
      b.y = b.data->y + t->y;
    }
    if (auto s = Sample(tl.scale, time, LerpV)) {
      b.scaleX = b.data->scaleX * s->x;
      b.scaleY = b.data->scaleY * s->y;
    }
  }
  if (bonesOnly) return;
  for (const SlotTimelines& tl : anim.slots) {
    Slot& s = slots_[static_cast<size_t>(tl.slot)];
    if (const std::string* name = SampleAttachment(tl.attachment, time)) s.attachment = *name;
    if (auto c = Sample(tl.color, time, LerpC)) s.color = *c;
    // Comes after the colour, because it overwrites the alpha a colour key has just written.
    if (auto a = Sample(tl.alpha, time, LerpF)) s.color.a = *a;
  }
}

void Skeleton::UpdateWorldTransform(const Affine2& placement) {
  // One pass is enough because parents come before children, so a parent's world matrix already
  // belongs to this pose.
  for (auto& b : bones_) {
    Affine2 local = Affine2::TRS({b.x, b.y}, b.rotation, {b.scaleX, b.scaleY});
    const Affine2& parent = b.parent >= 0 ? bones_[static_cast<size_t>(b.parent)].world : placement;
    b.world = parent * local;
  }
}

}  // namespace engine
