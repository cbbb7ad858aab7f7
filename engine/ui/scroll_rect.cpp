/*
 * Scrolls a content rectangle vertically inside a viewport by drag, wheel, glide and spring. The
 * position is not stored but measured from the two rectangles: 0 when their top edges meet,
 * growing as the content moves up. Input handlers work out a target, apply the movement type's
 * limits and pass it to SetScrollPosition, which neither clamps nor notifies; NotifyIfMoved then
 * tells the listeners. LateUpdate measures the speed during a drag and afterwards runs the glide
 * or the spring back, both sharing velocity_.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_enum_fields.h"
#include "engine/ui/ui_tree.h"

namespace engine::ui {

bool ReadField(const FieldReader& r, LoadContext& ctx, MovementType& out) {
  return ReadEnumField(r, ctx, out, {"Unrestricted", "Elastic", "Clamped"});
}

namespace {

// How far content pulled `over` past an end follows the finger: less and less the further it goes.
float RubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::abs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target` (the usual game-programming smooth damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // Keeps the division below finite when the time is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float result = target + (change + temp) * decay;
  // Tests both directions: the result counts as past the target when it lies on the other side of
  // it from current.
  if ((target - current > 0) == (result > target)) {  // never overshoot the end
    result = target;
    velocity = 0;
  }
  return result;
}

// The element's space mapped into an ancestor's space; false when `ancestor` is not above it.
bool MatrixToAncestor(const GameObject* go, const GameObject* ancestor, Affine2& out) {
  // Each step up multiplies the parent's mapping on the left, so a point goes through the
  // innermost one first. RectTransforms are computed from their fields, so a change shows before
  // the canvas lays out again. On failure `out` is left untouched.
  Affine2 m;
  for (const GameObject* g = go; g; g = g->parent()) {
    if (g == ancestor) {
      out = m;
      return true;
    }
    const GameObject* parent = g->parent();
    if (!parent) break;
    if (auto* rt = g->GetComponent<RectTransform>()) {
      m = rt->LocalMatrixIn(LocalRectOf(parent)) * m;
    } else {
      const Transform& t = g->transform();
      m = Affine2::TRS(t.localPosition().xy(), t.localRotation(), t.localScale().xy()) * m;
    }
  }
  return false;
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return gameObject()->GetComponent<RectTransform>();
}

float ScrollRect::viewportHeight() const {
  const RectTransform* v = viewRect();
  return v ? std::max(0.0f, v->size().y) : 0;
}

// In the parent's units: a content 600 high with a local scale of 0.5 counts as 300.
float ScrollRect::contentHeight() const {
  const RectTransform* c = content.get();
  return c ? std::max(0.0f, c->size().y * std::abs(c->transform().localScale().y)) : 0;
}

float ScrollRect::maxScroll() const { return std::max(0.0f, contentHeight() - viewportHeight()); }

float ScrollRect::scrollPosition() const {
  RectTransform* c = content.get();
  RectTransform* v = viewRect();
  if (!c || !v) return 0;
  const Rect cr = c->rect();
  const Rect vr = v->rect();
  Affine2 toView;
  // A content that is not below the viewport in the hierarchy is compared by way of screen space
  // instead.
  if (!MatrixToAncestor(c->gameObject(), v->gameObject(), toView))
    toView = v->LocalToScreen().Inverse() * c->LocalToScreen();
  const float contentTop = toView.Apply({0, cr.y + cr.height}).y;
  return contentTop - (vr.y + vr.height);
}

void ScrollRect::SetScrollPosition(float position) {
  RectTransform* c = content.get();
  if (!c || !std::isfinite(position)) return;
  const float change = position - scrollPosition();
  // Setting the anchored position marks the layout dirty, so a list at rest must not do it every
  // frame.
  if (change == 0) return;
  // Through the scale between the content's parent and the viewport (usually none).
  float unitsPerParentUnit = 1;
  Affine2 parentToView;
  if (const GameObject* parent = c->gameObject()->parent();
      parent && viewRect() && MatrixToAncestor(parent, viewRect()->gameObject(), parentToView) &&
      std::abs(parentToView.d) > 1e-6f)
    unitsPerParentUnit = parentToView.d;
  Vec2 p = c->AnchoredPosition();
  // The change is in viewport units: if the content's parent is scaled by 2 against the viewport,
  // scrolling by 30 moves the content by 15.
  c->SetAnchoredPosition({p.x, p.y + change / unitsPerParentUnit});
}

// 1 is the top and 0 the bottom: with a range of 600, position 150 gives 0.75. Past an end the
// value leaves 0..1, and content that fits the viewport reports 1.
float ScrollRect::normalizedPosition() const {
  const float range = contentHeight() - viewportHeight();
  if (range <= 0) return 1;
  return 1 - scrollPosition() / range;
}

void ScrollRect::ScrollToNormalized(float v) {
  if (!std::isfinite(v)) return;
  StopMovement();
  SetScrollPosition((1 - mathf::Clamp01(v)) * maxScroll());
  NotifyIfMoved();
}

// Signed distance past the nearer end, so position minus this is always within range. With an end
// at 600, -20 gives -20, 640 gives 40 and 300 gives 0.
float ScrollRect::Overshoot(float position) const {
  if (position < 0) return position;
  const float end = maxScroll();
  return position > end ? position - end : 0;
}

float ScrollRect::PointerHeight(Vec2 screen) const {
  const RectTransform* v = viewRect();
  if (!v) return screen.y;
  const Affine2 m = v->LocalToScreen();
  // A viewport scaled to nothing has no inverse, so the pointer is taken to be at height 0.
  if (std::abs(m.a * m.d - m.b * m.c) < 1e-12f) return 0;
  return m.Inverse().Apply(screen).y;
}

void ScrollRect::OnInitializePotentialDrag(const PointerEventData&) { velocity_ = 0; }

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
  if (!content) return;
  dragging_ = true;
  velocity_ = 0;
  // From where the finger went down, so the content stays under it once the drag has begun.
  dragStartPointer_ = PointerHeight(e.pressPosition);
  dragStartPosition_ = scrollPosition();
  onBeginDrag.Invoke();
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  if (!dragging_) return;
  // Counted from the start of the drag, not from the last frame, so pulling past an end and back
  // retraces the same path. With an end at 600 and a view of 400, a target of 700 becomes about
  // 648 when elastic and 600 when clamped.
  float target = dragStartPosition_ + (PointerHeight(e.position) - dragStartPointer_);
  const float over = Overshoot(target);
  if (movementType == MovementType::Elastic && over != 0)
    target = target - over + RubberDelta(over, viewportHeight());
  else if (movementType == MovementType::Clamped)
    target = std::clamp(target, 0.0f, maxScroll());
  SetScrollPosition(target);
  NotifyIfMoved();
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
  // OnDisable ends a drag without onEndDrag, and the late end event is then ignored here.
  if (!dragging_) return;
  dragging_ = false;
  onEndDrag.Invoke();
}

void ScrollRect::OnScroll(const PointerEventData& e) {
  StopMovement();
  float target = scrollPosition() - e.scrollDelta * scrollSensitivity;
  // The wheel stops at the ends for Elastic too; the rubber pull belongs to dragging.
  if (movementType != MovementType::Unrestricted) target = std::clamp(target, 0.0f, maxScroll());
  SetScrollPosition(target);
  NotifyIfMoved();
}

void ScrollRect::LateUpdate() {
  if (!content) return;
  // Unscaled time keeps the list moving when game time is slowed or stopped. A zero step is
  // skipped because the finger's speed is divided by it.
  const float dt = world().time().unscaledDeltaTime;
  if (dt <= 0) return;
  float position = scrollPosition();
  if (!dragging_) {
    const float over = Overshoot(position);
    // Tested before inertia, so an elastic glide that crosses an end goes over to the spring,
    // which takes on its velocity.
    if (movementType == MovementType::Elastic && over != 0) {
      position = SmoothDamp(position, position - over, velocity_, elasticity, dt);
      if (std::abs(Overshoot(position)) < 0.01f) {  // settled on the end
        position -= Overshoot(position);
        velocity_ = 0;
      }
    } else if (inertia && velocity_ != 0) {
      // decelerationRate is the share of speed left after one second, which makes the glide
      // independent of frame rate: at 0.135, a speed of 1000 is about 367 after half a second.
      velocity_ *= std::pow(decelerationRate, dt);
      if (std::abs(velocity_) < 1) velocity_ = 0;
      position += velocity_ * dt;
    } else {
      velocity_ = 0;
    }
    if (movementType == MovementType::Clamped && Overshoot(position) != 0) {
      position -= Overshoot(position);
      velocity_ = 0;
    }
    SetScrollPosition(position);
  } else if (inertia) {
    // The speed of the finger, smoothed, so letting go carries it on.
    const float now = (position - previousPosition_) / dt;
    // At dt 0.02 the speed moves a fifth of the way to the newest reading; from 0.1 s upwards it
    // takes the reading whole. Holding still before letting go therefore fades the glide.
    velocity_ = velocity_ + (now - velocity_) * std::min(1.0f, dt * 10);
  }
  previousPosition_ = scrollPosition();
  NotifyIfMoved();
}

void ScrollRect::NotifyIfMoved() {
  const float position = scrollPosition();
  if (std::abs(position - notifiedPosition_) < 1e-4f) return;
  // Stored before the call, so a listener that scrolls and comes back here does not report the
  // same move again. Comparing with the last reported position lets very slow movement add up
  // until it is reported.
  notifiedPosition_ = position;
  onValueChanged.Invoke(normalizedPosition());
}

// Starts both records from the current position, so a move made while disabled is neither reported
// as a scroll nor taken for finger speed.
void ScrollRect::OnEnable() {
  notifiedPosition_ = scrollPosition();
  previousPosition_ = notifiedPosition_;
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = 0;
}

}  // namespace engine::ui
