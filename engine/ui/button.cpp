/*
 * Passes pointer events on to listeners, updating pointerDown_ first; Click() tests
 * interactability itself, so direct calls obey it too.
 */
#include "engine/ui/button.h"

namespace engine::ui {

void Button::Click() {
  if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerDown(const PointerEventData&) {
  pointerDown_ = true;
  onPointerDown.Invoke();
}

void Button::OnPointerUp(const PointerEventData&) {
  pointerDown_ = false;
  onPointerUp.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

}  // namespace engine::ui
