// What the back key (Esc, a phone's Back) does on the screen in front: a full-screen ad closes
// (once its close button shows), an open popup decides for itself (BasePopup::OnBack), play goes
// home to the level list, the level list goes to the main menu, and the main menu ends the game.
// Nothing happens while the start-up loading bar is up.
#pragma once

#include "engine/core/component.h"

class BackKey : public engine::Component {
 public:
  void Update() override;
  // The back action of the screen in front, as if the key had been pressed.
  void Back();
};
