/*
 * Turns an action name from the layout into a tap handler on the button beside it. The name is
 * resolved once, in Awake, but the target screen is looked up at each tap. A new action needs a
 * branch in ActionFor.
 */
#include "game/flow/screen_buttons.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "game/flow/view_controller.h"
#include "game/ui/list_level.h"
#include "game/ui/widgets.h"

namespace {
ListLevel* TheListLevel() {
  auto* vc = ViewController::Instance.get();
  return vc ? vc->listLevel.get() : nullptr;
}
}  // namespace

std::function<void()> ScreenButton::ActionFor(const std::string& name) {
  // Looked up when the button is tapped, so a view controller made later is still found.
  using Fn = void (ViewController::*)();
  // Wraps a member function pointer in a handler. The pointer is captured by value, so the handler
  // outlives this call, and a tap without a view controller does nothing.
  auto view = [](Fn fn) {
    return [fn] {
      if (auto* vc = ViewController::Instance.get()) (vc->*fn)();
    };
  };
  if (name == "ShowGamePlay") return view(&ViewController::ShowGamePlay);
  if (name == "ShowMain") return view(&ViewController::ShowMain);
  if (name == "ShowLevel") return view(&ViewController::ShowLevel);
  if (name == "ListLevelBack")
    return [] {
      if (auto* l = TheListLevel()) l->OnClickBackToMainMenu();
    };
  // An empty function tests as false, which is how Awake recognises an unknown name.
  return {};
}

void ScreenButton::Awake() {
  auto* button = gameObject()->GetComponent<BaseButton>();
  auto fn = ActionFor(action);
  if (!button || !fn) {
    engine::log::Error("ScreenButton on \"" + gameObject()->name() + "\": " +
                       (!button ? std::string("no BaseButton on the object") : "unknown action \"" + action + "\""));
    return;
  }
  // Moved only after the test above, since moving may leave fn empty.
  button->onClick.AddListener(this, std::move(fn));
}

void RegisterScreenButtonComponents(engine::TypeRegistry& types) {
  types.Register<ScreenButton>("ScreenButton").Field("action", &ScreenButton::action);
}
