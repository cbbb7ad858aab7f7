// Base of the widgets a touch operates (Button, Toggle). A widget is interactable while its
// `interactable` field is set, it is active and enabled, and no CanvasGroup above it says
// otherwise. The EventSystem gives a widget that is not interactable no down, up or click; it
// still stops the touch (the widget's picture is in the way).
#pragma once

#include "engine/core/component.h"

namespace engine::ui {

class Selectable : public Component {
 public:
  bool interactable = true;

  bool IsInteractable() const;
  void SetInteractable(bool value) { interactable = value; }
  // Whether the pointer went down on this widget and has not lifted yet.
  bool isPointerDown() const { return pointerDown_; }

 protected:
  void OnDisable() override { pointerDown_ = false; }
  bool pointerDown_ = false;
};

// Whether the canvas groups from `go` up allow interaction.
bool GroupsAllowInteraction(const GameObject* go);

}  // namespace engine::ui
