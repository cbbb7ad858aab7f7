// Components that play a skeleton asset and draw it: SkeletonAnimation in the world,
// SkeletonGraphic in screen pixels for the UI. Both build their skeleton from their fields the
// first time they are needed (on Awake, or on first use while the object is still inactive),
// advance it on game time in Update, and submit one sprite per visible slot.
//
//   auto* head = go->GetComponent<SkeletonAnimation>();
//   head->AnimationState().SetAnimation(0, "z-04-be", true);
//   head->Skeleton().SetAttachment("hair-item", "hair/shop/3");
//   Vec2 top = head->Skeleton().FindBone("head")->WorldPosition();
#pragma once

#include <memory>
#include <string>

#include "engine/anim/animation_state.h"
#include "engine/anim/skeleton.h"
#include "engine/render/renderer.h"

namespace engine {

class TypeRegistry;

class SkeletonComponent : public Renderer {
 public:
  SkeletonComponent();
  ~SkeletonComponent() override;

  // --- fields ---
  std::string skeletonData;      // asset path of the skeleton ("Characters/Head")
  std::string initialSkinName;   // "" for the default skin alone
  std::string AnimationName;     // played on track 0 when the skeleton is built
  bool loop = false;             // for AnimationName
  float timeScale = 1;           // multiplies game time (0 freezes the skeleton)
  Color color = Color::White();  // tint of the whole drawing, on top of the skeleton colour
  float mixDuration = 0;         // default cross-fade between animations, seconds
  bool unscaledTime = false;     // advance on real time (keeps animating while the game is paused)

  // The runtime; built from the fields on first use. Valid until skeletonData changes.
  engine::AnimationState& AnimationState();
  engine::Skeleton& Skeleton();
  // True when the skeleton asset loaded.
  bool HasSkeleton();

  // Plays `name` on track 0 with `loop` unless it already plays there; "" clears the track.
  void SetAnimationName(const std::string& name);
  std::string CurrentAnimationName(int track = 0);

  // Rebuilds skeleton and state from the fields (dropping attachments set at run time).
  void Initialize();
  // Poses the skeleton for the current time and placement: bone world positions are fresh
  // afterwards. Update and Submit do it; call it after moving the object in between.
  void UpdatePose();

  void Awake() override;
  void Update() override;
  void Submit(DrawList& out) override;

 protected:
  // Maps skeleton space to the space of the draw layer.
  virtual Affine2 Placement() const = 0;
  virtual int DrawLayer() const = 0;

 private:
  bool EnsureBuilt();

  bool built_ = false;
  std::string builtFrom_;
  std::shared_ptr<const SkeletonData> data_;
  std::unique_ptr<engine::Skeleton> skeleton_;
  std::unique_ptr<engine::AnimationState> state_;
};

// A skeleton in the world, placed by its object's transform (world units).
class SkeletonAnimation : public SkeletonComponent {
 public:
  const char* TypeName() const override { return "SkeletonAnimation"; }

 protected:
  Affine2 Placement() const override { return transform().localToWorld(); }
  int DrawLayer() const override { return DrawList::kWorldLayer; }
};

// A skeleton on the screen layer, in screen pixels.
class SkeletonGraphic : public SkeletonComponent {
 public:
  float scale = 100;  // screen pixels per skeleton unit

  const char* TypeName() const override { return "SkeletonGraphic"; }
  // Where the skeleton's origin sits on screen; by default the object's transform read as screen
  // pixels. A canvas that lays out its children differently overrides it.
  virtual Affine2 ScreenTransform() const { return transform().localToWorld(); }

 protected:
  Affine2 Placement() const override { return ScreenTransform() * Affine2::TRS({0, 0}, 0, {scale, scale}); }
  int DrawLayer() const override { return DrawList::kScreenLayer; }
};

void RegisterAnimComponents(TypeRegistry& types);

}  // namespace engine
