// Reusable pieces of the screens: the popup base, buttons that pop when pressed, a message banner,
// toasts, two screen-fitting components and a one-line animation setter.
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/button.h"

namespace engine {
class Camera;
class GameObject;
class SkeletonComponent;
class TypeRegistry;
}  // namespace engine
namespace engine::ui {
class CanvasScaler;
class RectTransform;
class Text;
}  // namespace engine::ui

// The `popup` trace line of a screen that opens or closes (`name` is its object's name).
void TracePopupLine(engine::GameObject* popup, bool open);

// Opens with its panel scaling up over 0.5 s and locks the board while it is up.
class BasePopup : public engine::Component {
 public:
  engine::Handle<engine::GameObject> container;

  virtual void Show(std::function<void()> showComplete = {});
  virtual void OnClose(std::function<void()> nextAction = {});
  // The back key while this popup is in front: closes it, unless a popup says otherwise (its
  // decline, or nothing until it is ready).
  virtual void OnBack() { OnClose(); }

 protected:
  void TracePopup(bool open);
};

// A button that pops to percentScale % and back over 0.2 s (real time) before its handlers run,
// plays the click sound, and keeps the board from moving a hand while it is held in play.
class BaseButton : public engine::ui::Button {
 public:
  float percentScale = 110;
  bool isEffect = true;
  bool isSound = true;
  bool isAnimRun = false;

  void OnPointerDown(const engine::ui::PointerEventData& e) override;
  void OnPointerUp(const engine::ui::PointerEventData& e) override;
  void OnDisable() override;  // a button hidden mid-press gets no release: its hold ends here
  void OnPointerClick(const engine::ui::PointerEventData& e) override;

 protected:
  // Half a pop, its clock and the sound; ButtonEffect changes them.
  virtual float HalfPop() const { return 0.1f; }
  virtual bool RealTimePop() const { return true; }
  virtual const char* ClickSound() const { return "sfx_button"; }
  virtual bool LocksBoard() const { return true; }
};

// The same pop on game time (it waits while the game is paused), quicker, with its own sound.
class ButtonEffect : public BaseButton {
 protected:
  float HalfPop() const override { return 0.05f; }
  bool RealTimePop() const override { return false; }
  const char* ClickSound() const override { return "sfx_ui_select"; }
  bool LocksBoard() const override { return false; }
};

// A message banner that grows in, waits and shrinks away.
class Notify : public engine::Component {
 public:
  engine::Handle<engine::ui::Text> txtMessage;
  void Show(const std::string& mess, std::function<void()> callback = {});
  void Show(const std::string& mess, float time, std::function<void()> callback = {});

 private:
  void Run(const std::string& mess, float grow, float wait, std::function<void()> callback);
};

namespace TALIMOR {
// Short messages in the "ToastUtil/Message" banner, one on screen at a time, each gone after its
// time (real seconds); nothing shows unless a build turns useToastUtil on.
class ToastUtil {
 public:
  enum class Position : int { Top = 0, Center = 1, Bottom = 2 };
  static inline engine::Handle<engine::GameObject> currentClone;
  static inline bool useToastUtil = false;

  static void ShowMessage(const std::string& msg, Position position, float time);
  static void SetPosition(engine::ui::RectTransform* rect, Position position);
  static void RemoveClone(engine::GameObject* clone, float time);
};
}  // namespace TALIMOR

// Fits the canvas to the phone: match width below aspect 0.56, height above.
class CanvasScalerControl : public engine::Component {
 public:
  engine::Handle<engine::ui::CanvasScaler> canvasScaler;
  void Start() override;
  float CurrentScreenAspect() const;
};

// Sits on the game camera: screens narrower than the canvas's reference aspect see more of the
// level vertically, so the board's width always fits; wider ones keep the layout's height, so
// the whole board shows with room at the sides. The canvas match follows the aspect. A window
// that changes its aspect is fitted again by the same rule.
class ScaleScreen : public engine::Component {
 public:
  engine::Handle<engine::ui::CanvasScaler> UICanvas;
  engine::Handle<engine::Camera> c;
  void Awake() override;
  void LateUpdate() override;
  float CurrentScreenAspect() const;

 private:
  void Fit();
  float layoutSize_ = 0;  // the orthographic size the layout set
  float fittedAspect_ = 0;
};

// Keeps a backdrop sprite covering the main camera's whole view at any aspect and wherever the
// camera looks: it grows (never shrinks below the size the layout gave it) around its own
// position, keeping its proportions.
class CoverCamera : public engine::Component {
 public:
  void Start() override;
  void LateUpdate() override;

 private:
  engine::Vec3 layoutScale_{1, 1, 1};
};

class SetAnimationName : public engine::Component {
 public:
  engine::Handle<engine::SkeletonComponent> skeleton;
  std::string animationName;
  void SetAnimationname();
};

void RegisterWidgetComponents(engine::TypeRegistry& types);
