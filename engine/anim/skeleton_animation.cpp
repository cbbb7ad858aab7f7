/*
 * Builds a skeleton and its animation state from the component's fields, keeps them moving and
 * draws them. The accessors, Awake, Update and Submit go through EnsureBuilt, which calls
 * Initialize when nothing is built yet or the asset path has changed. Each frame Update advances
 * the state and poses the skeleton; Submit poses it again, then turns slots into sprites in draw
 * order. The skeleton and state exist even when no asset loaded, so the accessors can return
 * references.
 */
#include "engine/anim/skeleton_animation.h"

#include "engine/anim/skeleton_library.h"
#include "engine/core/reflect.h"
#include "engine/core/world.h"

namespace engine {

namespace {
Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

SkeletonComponent::SkeletonComponent() = default;
SkeletonComponent::~SkeletonComponent() = default;

bool SkeletonComponent::EnsureBuilt() {
  // Also rebuilds after skeletonData was set on a component that awoke without one.
  if (!built_ || builtFrom_ != skeletonData) Initialize();
  return data_ != nullptr;
}

void SkeletonComponent::Initialize() {
  // Set before loading, so a failed load isn't repeated until the path changes.
  built_ = true;
  builtFrom_ = skeletonData;
  data_ = skeletonData.empty() ? nullptr : SkeletonLibrary::Of(world()).Load(skeletonData);
  skeleton_ = std::make_unique<engine::Skeleton>(data_);
  if (!initialSkinName.empty()) skeleton_->SetSkin(initialSkinName);
  state_ = std::make_unique<engine::AnimationState>(data_);
  state_->SetDefaultMix(mixDuration);
  // Hooked up before the first SetAnimation so the starting animation can be traced too.
  state_->onAnimationSet = [this](int track, const std::string& name, bool looping) {
    Trace& trace = world().trace();
    if (!trace.enabled()) return;
    TraceLine(trace, "anim").Str("obj", gameObject()->Path()).Int("track", track).Str("name", name).Bool("loop", looping);
  };
  if (data_ && !AnimationName.empty()) state_->SetAnimation(0, AnimationName, loop);
  if (data_) UpdatePose();
}

engine::AnimationState& SkeletonComponent::AnimationState() {
  EnsureBuilt();
  return *state_;
}

engine::Skeleton& SkeletonComponent::Skeleton() {
  EnsureBuilt();
  return *skeleton_;
}

bool SkeletonComponent::HasSkeleton() { return EnsureBuilt(); }

void SkeletonComponent::SetAnimationName(const std::string& name) {
  EnsureBuilt();
  if (name.empty()) {
    state_->ClearTrack(0);
    AnimationName.clear();
    return;
  }
  if (state_->CurrentAnimationName(0) == name) return;
  // The field changes on success alone, so a refused name leaves the old one for the next
  // Initialize.
  if (state_->SetAnimation(0, name, loop)) AnimationName = name;
}

std::string SkeletonComponent::CurrentAnimationName(int track) {
  EnsureBuilt();
  return state_->CurrentAnimationName(track);
}

void SkeletonComponent::UpdatePose() {
  if (!skeleton_) return;
  // Animations write just the values they key, so without these two resets parts of the last pose
  // would linger.
  skeleton_->SetBonesToSetupPose();
  skeleton_->ResetSlotsToBase();
  state_->Apply(*skeleton_);
  skeleton_->UpdateWorldTransform(Placement());
}

void SkeletonComponent::Awake() { EnsureBuilt(); }

void SkeletonComponent::Update() {
  if (!EnsureBuilt()) return;
  const Time& t = world().time();
  state_->Update((unscaledTime ? t.unscaledDeltaTime : t.deltaTime) * timeScale);
  if (skeleton_) UpdatePose();  // a callback may have rebuilt or cleared the runtime
}

void SkeletonComponent::Submit(DrawList& out) {
  if (!EnsureBuilt()) return;
  // Catches moves and attachment changes made since Update; no animation time passes here.
  UpdatePose();
  const Color tint = Multiply(color, skeleton_->color);
  const int layer = DrawLayer();
  for (const Slot& slot : skeleton_->slots()) {
    const AttachmentData* att = skeleton_->ResolveAttachment(slot);
    if (!att) continue;
    // Alphas multiply through: component 0.5, skeleton 1 and slot 0.5 give 0.25.
    Color c = Multiply(tint, slot.color);
    if (c.a <= 0) continue;  // fully faded: nothing to see
    const Bone& bone = skeleton_->bones()[static_cast<size_t>(slot.data->bone)];
    SpriteDraw s;
    s.picture = att->picture;
    // The attachment's own offset applies first, in bone space, then the bone's world transform.
    s.transform = bone.world * Affine2::TRS({att->x, att->y}, att->rotation, {att->scaleX, att->scaleY});
    s.size = {att->width, att->height};
    s.color = c;
    out.Sprite(layer, sortingOrder, std::move(s));
  }
}

namespace {
// Shared by both component types, whose common fields live in the base class.
void AddSkeletonFields(TypeInfo& t) {
  t.Field("skeletonData", &SkeletonComponent::skeletonData)
      .Field("initialSkinName", &SkeletonComponent::initialSkinName)
      .Field("AnimationName", &SkeletonComponent::AnimationName)
      .Field("loop", &SkeletonComponent::loop)
      .Field("timeScale", &SkeletonComponent::timeScale)
      .Field("sortingOrder", &SkeletonComponent::sortingOrder)
      .Field("color", &SkeletonComponent::color)
      .Field("mixDuration", &SkeletonComponent::mixDuration)
      .Field("unscaledTime", &SkeletonComponent::unscaledTime);
}
}  // namespace

void RegisterAnimComponents(TypeRegistry& types) {
  AddSkeletonFields(types.Register<SkeletonAnimation>("SkeletonAnimation"));
  TypeInfo& graphic = types.Register<SkeletonGraphic>("SkeletonGraphic");
  AddSkeletonFields(graphic);
  graphic.Field("scale", &SkeletonGraphic::scale);
}

}  // namespace engine
