// The pose of one skeleton instance: bones with local and world transforms, slots with the
// attachment and colour they show, the skin in use and the skeleton colour.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/skeleton_data.h"
#include "engine/core/transform.h"

namespace engine {

struct Bone {
  const BoneData* data = nullptr;
  int parent = -1;
  // Local pose, relative to the parent bone.
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
  // Bone space -> the space the skeleton is placed in (world units, or screen pixels for UI).
  Affine2 world;

  const std::string& name() const { return data->name; }
  Vec2 WorldPosition() const { return {world.tx, world.ty}; }
  float WorldRotation() const;  // degrees
};

struct Slot {
  const SlotData* data = nullptr;
  // What this frame's pose shows.
  std::string attachment;
  Color color;
  // What the slot goes back to wherever no animation keys it: the setup values, changed by
  // Skeleton::SetAttachment (a hat stays on across animations).
  std::string baseAttachment;
  Color baseColor;

  const std::string& name() const { return data->name; }
};

class Skeleton {
 public:
  // A skeleton without data has no bones or slots; every lookup on it finds nothing.
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);

  // Multiplies every slot's colour when drawn (fades change its alpha).
  Color color = Color::White();

  const SkeletonData* data() const { return data_.get(); }
  std::vector<Bone>& bones() { return bones_; }
  const std::vector<Bone>& bones() const { return bones_; }
  std::vector<Slot>& slots() { return slots_; }  // draw order
  const std::vector<Slot>& slots() const { return slots_; }

  Bone* FindBone(std::string_view name);
  Slot* FindSlot(std::string_view name);

  // Named skins override the default skin, which always applies. "" or "default" leaves the
  // default skin alone. An unknown name is logged once and keeps the current skin.
  bool SetSkin(std::string_view name);
  const std::string& skinName() const { return skinName_; }

  // Shows `attachment` in the slot from now on ("" clears it). The attachment must exist in the
  // current skin or the default skin; otherwise it is logged once and the slot is left alone.
  bool SetAttachment(std::string_view slot, std::string_view attachment);
  // The attachment `name` of slot `slot` as the current skins resolve it, or null.
  const AttachmentData* GetAttachment(int slot, std::string_view name) const;
  const AttachmentData* ResolveAttachment(const Slot& slot) const { return GetAttachment(SlotIndex(slot), slot.attachment); }

  void SetToSetupPose();
  void SetBonesToSetupPose();
  // Attachments and colours back to the asset's setup values (this drops attachments set by name).
  void SetSlotsToSetupPose();
  // Slots back to their base values; the start of every pose.
  void ResetSlotsToBase();

  // Poses the skeleton from `anim` at `time` (seconds into it). Bones not keyed keep their values;
  // with `bonesOnly`, slots are left alone.
  void ApplyAnimation(const AnimationData& anim, float time, bool bonesOnly = false);

  // World transforms of every bone; `placement` maps skeleton space to the world.
  void UpdateWorldTransform(const Affine2& placement);

 private:
  int SlotIndex(const Slot& s) const { return static_cast<int>(&s - slots_.data()); }
  std::string Label() const;

  std::shared_ptr<const SkeletonData> data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  const SkinData* skin_ = nullptr;  // a named skin, or null for the default alone
  std::string skinName_;
};

}  // namespace engine
