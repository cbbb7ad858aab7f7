// A button: runs its onClick handlers when tapped (pointer down and up on it). It has no look of
// its own and changes no colour when pressed; a game button derives from it to pop, play a sound
// or lock the board from the pointer hooks.
//
//   button->onClick.AddListener(this, [this] { OnNextLevel(); });
//
//   class BaseButton : public engine::ui::Button {
//     void OnPointerDown(const PointerEventData& e) override { Button::OnPointerDown(e); Lock(); }
//     void OnPointerClick(const PointerEventData&) override { PopThen([this] { Click(); }); }
//   };
#pragma once

#include "engine/ui/pointer_events.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Button : public Selectable, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  UiEvent<> onClick;
  UiEvent<> onPointerDown;
  UiEvent<> onPointerUp;

  const char* TypeName() const override { return "Button"; }

  // Runs the onClick handlers (when interactable). A tap calls it through OnPointerClick.
  void Click();

  // Pointer hooks, called only while the button is interactable (the up goes to a button that
  // took the down even if it has stopped being interactable since, so a press always ends).
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace engine::ui
