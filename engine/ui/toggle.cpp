/*
 * Keeps toggles and their groups in step. Taps and SetIsOn go through the group's rule, while Set
 * changes one toggle without asking and is what the group itself uses. A toggle joins its group
 * when enabled and leaves it when disabled or destroyed, so a disabled toggle does not count
 * towards the rule.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

namespace engine::ui {

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.get()) g->SetEnabled(isOn);
}

void Toggle::Set(bool value, bool notify) {
  const bool changed = isOn != value;
  // State and graphic change before the handlers run, so a handler reads the new isOn.
  isOn = value;
  ShowGraphic();
  if (changed && notify) onValueChanged.Invoke(value);
}

void Toggle::SetIsOn(bool value, bool notify) {
  if (value == isOn) {
    ShowGraphic();
    return;
  }
  ToggleGroup* g = joined_.get();
  const bool grouped = g && g->isActiveAndEnabled();
  if (grouped && !value && !g->allowSwitchOff) {
    // The one toggle on stays on: a group that may not be all off.
    bool othersOn = false;
    for (Toggle* t : g->Toggles()) othersOn = othersOn || (t != this && t->isOn);
    if (!othersOn) return;
  }
  // The others go off first, so their handlers run before this toggle's. No other toggle is on at
  // that moment, which is why TurnedOn uses Set: SetIsOn could refuse to empty the group.
  if (grouped && value) g->TurnedOn(this, notify);
  Set(value, notify);
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (ToggleGroup* old = joined_.get()) old->Leave(this);
  joined_.reset();
  // An inactive toggle only stores the group; OnEnable joins it later.
  group = g;
  if (g && isActiveAndEnabled()) g->Join(this);
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::OnEnable() {
  ShowGraphic();
  if (ToggleGroup* g = group.get()) g->Join(this);
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (ToggleGroup* g = joined_.get()) g->Leave(this);
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = joined_.get()) g->Leave(this);
}

void ToggleGroup::Join(Toggle* t) {
  if (std::find(toggles_.begin(), toggles_.end(), Handle<Toggle>(t)) == toggles_.end()) toggles_.push_back(t);
  t->joined_ = this;
}

void ToggleGroup::Leave(Toggle* t) {
  // Handles of destroyed toggles are dropped here too.
  std::erase_if(toggles_, [t](const Handle<Toggle>& h) { return !h || h.get() == t; });
  if (t->joined_.get() == this) t->joined_.reset();
}

// Returns a copy, so handlers that make toggles join or leave do not disturb a caller's loop.
std::vector<Toggle*> ToggleGroup::Toggles() const {
  std::vector<Toggle*> out;
  for (const auto& h : toggles_)
    if (Toggle* t = h.get()) out.push_back(t);
  return out;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : Toggles())
    if (t->isOn) out.push_back(t);
  return out;
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

void ToggleGroup::TurnedOn(Toggle* on, bool notify) {
  for (Toggle* t : Toggles())
    if (t != on && t->isOn) t->Set(false, notify);
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  for (Toggle* t : Toggles())
    if (t->isOn) t->Set(false, notify);
}

void ToggleGroup::Start() {
  std::vector<Toggle*> on = ActiveToggles();
  if (on.size() > 1) {
    // The toggle that joined first stays on.
    TurnedOn(on.front(), true);
  } else if (on.empty() && !allowSwitchOff) {
    std::vector<Toggle*> all = Toggles();
    if (!all.empty()) all.front()->Set(true, true);
  }
}

}  // namespace engine::ui
