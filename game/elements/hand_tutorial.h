// The tutorial's pointing hand: shows one hint path and glides once along it. The level keeps
// the hand and its paths inactive until a hint step asks for them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/tween/tween_ref.h"

namespace engine {
class LineRenderer;
class SkeletonAnimation;
}  // namespace engine

class HandTutorial : public engine::Component {
 public:
  static constexpr float kSecondsPerPoint = 0.03f;  // the glide lasts points x this
  static constexpr float kStartDelay = 0.1f;        // the path shows first, the hand a moment later
  static constexpr const char* kSkeleton = "Tutorial/HandTutorial";

  engine::Handle<engine::SkeletonAnimation> skeleton;  // built on the hand's object when unset
  bool IsMove = false;                                  // gliding along a path
  engine::Handle<engine::LineRenderer> line;            // the path shown now
  engine::Sequence sequence;                            // the running glide
  std::string sequenceId;                               // its tween id, fresh for every glide

  const char* TypeName() const override { return "HandTutorial"; }
  void OnDestroy() override;

  // Shows the path, and 0.1 s later the hand taps its first point and glides to its last.
  void Hint(engine::LineRenderer* path);
  // Hides the path and the hand at once.
  void StopHint();
  // The path's points in order, in world space.
  static std::vector<engine::Vec3> GetLinePositons(const engine::LineRenderer* path);

 private:
  void Travel();
  void KillSequence();
  engine::SkeletonAnimation* Skeleton();
};
