/*
 * Holds the behaviour shared by the game's screens: popups, buttons, messages, and the fitting of
 * canvas, camera and backdrop to the screen, and registers these components with their layout
 * fields. Popups and held buttons stop board input through SetLock, each under its own name, so
 * every path that ends a hold has to release it. Timed steps run as tweens whose callbacks mostly
 * go through handles, since a screen can disappear before they fire. The fitting code starts from
 * sizes saved from the layout, so repeated fits do not build on each other.
 */
#include "game/ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/ui/image.h"
#include "game/ui/popup_gif.h"
#include "game/ui/popup_revive.h"
#include "game/ui/popup_win.h"
#include "game/ui/localized_text.h"
#include "game/ui/main_view.h"
#include "game/ui/popup_setting.h"
#include "game/ui/rate_controller.h"

#include "engine/anim/skeleton_animation.h"
#include "engine/assets/assets.h"
#include "engine/core/reflect.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/board/play_flags.h"
#include "game/services/cross_ads_event.h"
#include "game/state/views.h"
#include "game/support/resources_cache.h"
#include "game/support/runtime.h"
#include "game/support/sound_manager.h"
#include "game/support/task_util.h"

namespace {
// Each popup and each held button is its own reason for the board lock; releasing one leaves the
// others (and the board's own) in place.
void SetLock(engine::Object* holder, bool on) {
  // Without current play flags there is no board to lock, so the request is dropped.
  PlayFlags* flags = PlayFlags::Current();
  if (!flags) return;
  if (on) {
    flags->IsLockHande.Lock(holder);
  } else {
    flags->IsLockHande.Unlock(holder);
  }
}
}  // namespace

void TracePopupLine(engine::GameObject* popup, bool open) {
  engine::TraceLine(popup->world().trace(), "popup").Str("name", popup->name()).Bool("open", open);
}

void BasePopup::TracePopup(bool open) { TracePopupLine(gameObject(), open); }

// The container is shrunk to zero before the object is activated, so the popup does not flash at
// full size. showComplete runs after the 0.5 s growth, or immediately when there is no container
// to animate.
void BasePopup::Show(std::function<void()> showComplete) {
  SetLock(this, true);
  if (auto* c = container.get()) c->transform().SetLocalScale({0, 0, 0});
  gameObject()->SetActive(true);
  TracePopup(true);
  if (auto* c = container.get()) {
    game::Tweens().Scale(c, {1, 1, 1}, 0.5f).SetEase(engine::Ease::OutExpo).OnComplete([showComplete] {
      if (showComplete) showComplete();
    });
  } else if (showComplete) {
    showComplete();
  }
}

// The board lock is freed at once, but the popup stays active for another 0.125 s. nextAction then
// runs before the popup is hidden, so a popup it opens holds its own lock by then and is not
// affected by this one closing.
void BasePopup::OnClose(std::function<void()> nextAction) {
  SetLock(this, false);
  engine::Handle<BasePopup> self = this;
  game::Tweens().DelayedCall(self, 0.125f, [self, nextAction] {
    if (nextAction) nextAction();
    // Checked after nextAction, which may itself destroy this popup, for instance by changing the
    // scene.
    if (!self) return;
    if (auto* c = self->container.get()) c->transform().SetLocalScale({0, 0, 0});
    self->gameObject()->SetActive(false);
    self->TracePopup(false);
  }, true);
}

void BaseButton::OnPointerDown(const engine::ui::PointerEventData& e) {
  // The lock is taken only during play, while the releases below do not ask for that: the view may
  // have changed while the finger was down.
  if (LocksBoard() && Views::InGamePlay()) SetLock(this, true);
  engine::ui::Button::OnPointerDown(e);
}

void BaseButton::OnPointerUp(const engine::ui::PointerEventData& e) {
  if (LocksBoard()) SetLock(this, false);  // a release always frees its own hold
  engine::ui::Button::OnPointerUp(e);
}

void BaseButton::OnDisable() {
  // A button hidden while held may not get its pointer-up, and its lock would then keep the board
  // blocked.
  if (LocksBoard()) SetLock(this, false);
  engine::ui::Button::OnDisable();
}

// With the effect on, the action waits for the pop to finish, and isAnimRun swallows further taps
// until then. Without it, Click runs straight away.
void BaseButton::OnPointerClick(const engine::ui::PointerEventData&) {
  if (isAnimRun || !IsInteractable()) return;
  if (isEffect) {
    isAnimRun = true;
    // Reading the current scale as the resting one works because isAnimRun keeps a second pop from
    // starting halfway through the first. With percentScale 110, a button at scale 1 grows to 1.1
    // and returns to 1.
    engine::Vec3 rest = transform().localScale();
    engine::Vec3 big{rest.x * percentScale / 100, rest.y * percentScale / 100, rest.z};
    engine::Handle<BaseButton> self = this;
    auto seq = game::Tweens().NewSequence();
    seq.Append(game::Tweens().Scale(gameObject(), big, HalfPop()))
        .Append(game::Tweens().Scale(gameObject(), rest, HalfPop()))
        .AppendCallback([self] {
          if (!self) return;
          // Reset before Click, so the button is ready again whatever the action does to its
          // screen.
          self->isAnimRun = false;
          self->Click();
        });
    seq.SetUpdate(RealTimePop());
  } else {
    Click();
  }
  // Plays on the tap itself, ahead of a Click delayed by the pop.
  if (isSound) SoundManager::PlayEffect(ClickSound());
}

// Takes 2.5 s in all: 1 s growing, 0.5 s waiting, 1 s shrinking.
void Notify::Show(const std::string& mess, std::function<void()> callback) { Run(mess, 1, 0.5f, std::move(callback)); }

// Here `time` is the length of the growth and again of the shrinking, with 0.3 s between: a value
// of 2 keeps the message up for 4.3 s.
void Notify::Show(const std::string& mess, float time, std::function<void()> callback) {
  Run(mess, time, 0.3f, std::move(callback));
}

// Chains grow, wait and shrink, each started by the end of the one before. The object is switched
// off before the callback runs, so a callback that shows the next message is not undone by this
// one. Without a label nothing is shown and the callback is not called.
void Notify::Run(const std::string& mess, float grow, float wait, std::function<void()> callback) {
  auto* label = txtMessage.get();
  if (!label) return;
  label->text = mess;
  label->transform().SetLocalScale({0, 0, 0});
  gameObject()->SetActive(true);
  engine::Handle<Notify> self = this;
  engine::GameObject* go = label->gameObject();
  game::Tweens().Scale(go, {1, 1, 1}, grow).OnComplete([self, go, grow, wait, callback] {
    game::Tweens().DelayedCall(self, wait, [self, go, grow, callback] {
      game::Tweens().Scale(go, {0, 0, 0}, grow).OnComplete([self, callback] {
        if (self) self->gameObject()->SetActive(false);
        if (callback) callback();
      });
    }, true);
  });
}

namespace TALIMOR {

void ToastUtil::ShowMessage(const std::string& msg, Position position, float time) {
  if (!useToastUtil) return;
  // Removes the previous toast immediately, so two messages never overlap.
  if (auto* old = currentClone.get()) old->world().DestroyImmediate(old);
  auto prefab = ResourcesCache::LoadPrefab("ToastUtil/Message");
  if (!prefab) return;
  engine::World& w = game::World();
  engine::GameObject* clone = prefab->Instantiate(w);
  if (!clone) return;
  // The asset's first child is the banner that is placed; the label is that child's first
  // grandchild (banner > panel > label).
  if (engine::GameObject* first = clone->GetChild(0)) {
    engine::GameObject* child = first->GetChild(0);
    if (engine::GameObject* grand = child ? child->GetChild(0) : nullptr)
      if (auto* t = grand->GetComponent<engine::ui::Text>()) t->text = msg;
    SetPosition(first->GetComponent<engine::ui::RectTransform>(), position);
  }
  // Remembered so that the next message can replace this one before its time is up.
  currentClone = clone;
  RemoveClone(clone, time);
}

void ToastUtil::SetPosition(engine::ui::RectTransform* rect, Position position) {
  if (!rect) return;
  // The anchor and the offset go together: the top edge (1) is paired with -100 and the bottom
  // edge (0) with +100, so the banner sits inside the screen in both cases.
  float y = position == Position::Top ? 1.0f : position == Position::Center ? 0.5f : 0.0f;
  float off = position == Position::Top ? -100.0f : position == Position::Center ? 0.0f : 100.0f;
  rect->anchorMin = {0.5f, y};
  rect->anchorMax = {0.5f, y};
  rect->anchoredPosition = {0.5f, off};
}

void ToastUtil::RemoveClone(engine::GameObject* clone, float time) {
  engine::Handle<engine::GameObject> h = clone;
  game::Tweens().DelayedCall(h, time, [h] { h->world().Destroy(h.get()); }, true);
}

}  // namespace TALIMOR

namespace {
// Rounding to two digits makes the comparisons below tolerant: 540 by 960 is 0.5625 and becomes
// 0.56. The same ratio stands in when there is no main camera.
float AspectOfMainCamera(const engine::World& w) {
  auto* cam = engine::Camera::Main(w);
  return TaskUtil::Round(cam ? cam->aspect() : 540.0f / 960.0f, 2);
}
}  // namespace

float CanvasScalerControl::CurrentScreenAspect() const { return AspectOfMainCamera(world()); }

void CanvasScalerControl::Start() {
  auto* s = canvasScaler.get();
  if (!s) return;
  float a = CurrentScreenAspect();
  // An aspect of exactly 0.56 takes neither branch and keeps the value from the layout.
  if (a < 0.56f) s->matchWidthOrHeight = 0;
  else if (a > 0.56f) s->matchWidthOrHeight = 1;
}

float ScaleScreen::CurrentScreenAspect() const { return AspectOfMainCamera(world()); }

void ScaleScreen::Awake() {
  // Saved before the first Fit, which overwrites the camera's size. Later fits start from this
  // value, so the view can shrink back after a narrow screen.
  if (auto* cam = c.get()) layoutSize_ = cam->orthographicSize;
  Fit();
}

void ScaleScreen::LateUpdate() {
  // Refits only when the aspect differs from the last fitted one, for example after a window
  // resize.
  if (auto* cam = c.get(); cam && cam->aspect() != fittedAspect_) Fit();
}

void ScaleScreen::Fit() {
  auto* cam = c.get();
  auto* ui = UICanvas.get();
  if (cam) fittedAspect_ = cam->aspect();
  if (cam && ui && ui->referenceResolution.y > 0) {
    float s = layoutSize_;
    float r = ui->referenceResolution.x / ui->referenceResolution.y;
    float q = cam->aspect();
    // Keeps the reference width in view on narrow screens. With a layout size of 5 and a 1080 by
    // 1920 reference (0.5625), an aspect of 0.45 gives 5 * 0.5625 / 0.45 = 6.25; an aspect of 0.75
    // would give 3.75, so the size stays 5.
    cam->orthographicSize = std::max(s, q > 0 ? s * r / q : s);
  }
  if (!ui) return;
  float a = CurrentScreenAspect();
  // Uses the rounded aspect, unlike the camera size above; at exactly 0.5 the canvas keeps its
  // present setting.
  if (a < 0.5f) ui->matchWidthOrHeight = 0.2f;
  else if (a > 0.5f) ui->matchWidthOrHeight = 1;
}

// The growth is worked out from this scale each frame, so it does not accumulate.
void CoverCamera::Start() { layoutScale_ = transform().localScale(); }

// Runs in LateUpdate to follow camera changes made during the frame's updates. Missing parts and
// zero sizes or scales end it early, because the sizes are divisors below.
void CoverCamera::LateUpdate() {
  auto* sprite = gameObject()->GetComponent<engine::SpriteRenderer>();
  auto* cam = engine::Camera::Main(world());
  auto drawn = sprite ? sprite->DrawnSize() : std::nullopt;
  if (!cam || !drawn || drawn->x <= 0 || drawn->y <= 0 || layoutScale_.x == 0 || layoutScale_.y == 0) return;
  // Half the view, plus however far the camera looks away from the backdrop's centre.
  engine::Vec3 eye = cam->transform().position();
  engine::Vec3 centre = transform().position();
  float halfH = cam->orthographicSize + std::abs(eye.y - centre.y);
  float halfW = cam->orthographicSize * cam->aspect() + std::abs(eye.x - centre.x);
  float needX = 2 * halfW / (drawn->x * std::abs(layoutScale_.x));
  float needY = 2 * halfH / (drawn->y * std::abs(layoutScale_.y));
  // One factor for both axes keeps the picture's proportions, and the 1 stops it from shrinking
  // below its layout size. With an orthographic size of 5, aspect 0.5, the camera 1 above the
  // centre and a 4 by 10 picture at scale 1, the needs are 5 / 4 = 1.25 and 12 / 10 = 1.2, so it
  // grows by 1.25.
  float grow = std::max({1.0f, needX, needY});
  transform().SetLocalScale({layoutScale_.x * grow, layoutScale_.y * grow, layoutScale_.z});
}

void SetAnimationName::SetAnimationname() {
  // Plays on track 0 and loops, replacing what that track was playing.
  if (auto* s = skeleton.get()) s->AnimationState().SetAnimation(0, animationName, true);
}

// The quoted names are the keys a layout uses, so renaming one breaks the layouts that mention it.
void RegisterWidgetComponents(engine::TypeRegistry& types) {
  types.Register<BasePopup>("BasePopup").Field("container", &BasePopup::container);
  // Shared by both button types so that they accept the same fields, including the inherited
  // interactable.
  auto buttonFields = [](engine::TypeInfo& t) -> engine::TypeInfo& {
    return t.Field("percentScale", &BaseButton::percentScale)
        .Field("isEffect", &BaseButton::isEffect)
        .Field("isSound", &BaseButton::isSound)
        .Field("interactable", &engine::ui::Selectable::interactable);
  };
  buttonFields(types.Register<BaseButton>("BaseButton"));
  buttonFields(types.Register<ButtonEffect>("ButtonEffect"));
  types.Register<Notify>("Notify").Field("txtMessage", &Notify::txtMessage);
  types.Register<CanvasScalerControl>("CanvasScalerControl").Field("canvasScaler", &CanvasScalerControl::canvasScaler);
  types.Register<ScaleScreen>("ScaleScreen").Field("UICanvas", &ScaleScreen::UICanvas).Field("c", &ScaleScreen::c);
  types.Register<CoverCamera>("CoverCamera");
  types.Register<SetAnimationName>("SetAnimationName")
      .Field("skeleton", &SetAnimationName::skeleton)
      .Field("animationName", &SetAnimationName::animationName);
  // The inherited container is listed again for each popup type, since Show and OnClose animate
  // it.
  types.Register<PopupWin>("PopupWin")
      .Field("container", &BasePopup::container)
      .Field("btnReplay", &PopupWin::btnReplay)
      .Field("btnLevels", &PopupWin::btnLevels)
      .Field("btnNext", &PopupWin::btnNext)
      .Field("btnBuyItem", &PopupWin::btnBuyItem)
      .Field("imgbuy", &PopupWin::imgbuy)
      .Field("crossAds", &PopupWin::crossAds);
  types.Register<PopupRevive>("PopupRevive")
      .Field("container", &BasePopup::container)
      .Field("imagefill", &PopupRevive::imagefill)
      .Field("btnNoThanks", &PopupRevive::btnNoThanks)
      .Field("btnRevive", &PopupRevive::btnRevive);
  types.Register<PopupGif>("PopupGif")
      .Field("container", &BasePopup::container)
      .Field("btnLoseIt", &PopupGif::btnLoseIt)
      .Field("imgbuy", &PopupGif::imgbuy)
      .Field("btnBuy", &PopupGif::btnBuy);
  // These screens register their own fields, and calling them here lets one call cover them too.
  RegisterRateComponents(types);
  RegisterPopupSettingComponents(types);
  RegisterMainViewComponents(types);
  RegisterLocalizedText(types);
}
