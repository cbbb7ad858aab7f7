// Decorations that show how the level ended: `be` during play, `active` after a win, `lose` after
// a loss, `lose2` after the second kind of fall, and one decoration per star collected before a
// loss with a star group incomplete.
#pragma once

#include <vector>

#include "engine/core/handle.h"
#include "game/elements/element_bases.h"

namespace engine {
class GameObject;
}

class FeatureEnd : public Feature {
 public:
  static constexpr const char* kKind = "FeatureEnd";
  static constexpr float kFadeSeconds = 0.2f;

  // Set in the level asset; lose2, itemWin and itemBe may be absent.
  engine::Handle<engine::GameObject> be, lose, active, lose2, itemWin, itemBe;
  float delayWin = 0.001f;   // real seconds from the win report to `active`
  float delayLose = 0.001f;  // real seconds from the loss report to `lose`
  std::vector<engine::Handle<engine::GameObject>> listLose;  // by star index

  void Awake() override;
  void ActiveFeature() override;
  void Deactivate() override;
  void ActionLose2() override;
  void ActionLoseType(const std::vector<int>& listindexs) override;
};
