// Gives a menu button its handler from the screen layout: the button names one of the view
// flow's actions, so the main menu and the level list need no screen-specific code.
//
//   {"type": "BaseButton"}, {"type": "ScreenButton", "action": "ShowGamePlay"}
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

class ScreenButton : public engine::Component {
 public:
  // ShowGamePlay, ShowMain, ShowLevel (ViewController), ListLevelBack (ListLevel).
  std::string action;

  // Adds the action to the BaseButton on the same object. An unknown action or a missing button
  // writes one error line and leaves the button without it.
  void Awake() override;

  // The handler an action name stands for; empty for an unknown name.
  static std::function<void()> ActionFor(const std::string& name);
};

void RegisterScreenButtonComponents(engine::TypeRegistry& types);
