// An on/off switch: a tap flips it. In a ToggleGroup at most one toggle is on (tabs); unless the
// group allows switching off, tapping the toggle that is on leaves it on. `graphic` (a check mark)
// is drawn only while the toggle is on.
//
//   tabHand->onValueChanged.AddListener(this, [this](bool on) { if (on) OnShowHand(); });
#pragma once

#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  // --- fields ---
  bool isOn = false;
  Handle<ToggleGroup> group;
  Handle<Graphic> graphic;

  UiEvent<bool> onValueChanged;

  const char* TypeName() const override { return "Toggle"; }

  // Sets the state, keeping the group's rule; handlers run when it changes and `notify`.
  void SetIsOn(bool value, bool notify = true);
  void SetIsOnWithoutNotify(bool value) { SetIsOn(value, false); }
  // Joins another group (or none).
  void SetGroup(ToggleGroup* g);

  void OnPointerClick(const PointerEventData& e) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class ToggleGroup;
  void Set(bool value, bool notify);  // without asking the group
  void ShowGraphic();
  Handle<ToggleGroup> joined_;
};

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  const char* TypeName() const override { return "ToggleGroup"; }

  bool AnyTogglesOn() const;
  // The toggles that are on (at most one unless something bypassed the group).
  std::vector<Toggle*> ActiveToggles() const;
  // Every toggle of the group, in the order they joined.
  std::vector<Toggle*> Toggles() const;
  void SetAllTogglesOff(bool notify = true);

  // At start, a group that may not be all off gets its first toggle on, and only one stays on.
  void Start() override;

 private:
  friend class Toggle;
  void Join(Toggle* t);
  void Leave(Toggle* t);
  // `t` has turned on: the others turn off.
  void TurnedOn(Toggle* t, bool notify);
  std::vector<Handle<Toggle>> toggles_;
};

}  // namespace engine::ui
