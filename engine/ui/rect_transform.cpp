/*
 * Turns anchors, pivot, anchoredPosition and sizeDelta into a rectangle, a local position and
 * matrices, and keeps the fields in step with the Transform. The setters change fields and then
 * call ApplyNow, which places the element through Apply and leaves it marked for the canvas's next
 * layout. Apply remembers the position it wrote in written_; a later difference from it counts as
 * a move of the Transform, which AnchoredPosition adds in. Code that assigns anchoredPosition
 * itself must clear hasWritten_ before the next Apply, or that move is added to the new value.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_tree.h"

namespace engine::ui {

namespace {
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
float& AxisOf(Vec2& v, Axis axis) { return axis == Axis::Horizontal ? v.x : v.y; }
}  // namespace

void RectTransform::Awake() { ApplyNow(); }
void RectTransform::OnEnable() { ApplyNow(); }

Rect RectTransform::ParentRect() const {
  const GameObject* parent = gameObject()->parent();
  return parent ? LocalRectOf(parent) : Rect{};
}

Vec2 RectTransform::SizeIn(const Rect& parentRect) const {
  return Mul(anchorMax - anchorMin, {parentRect.width, parentRect.height}) + sizeDelta;
}

Rect RectTransform::RectIn(const Rect& parentRect) const {
  Vec2 s = SizeIn(parentRect);
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// If the field is 10, the last written x was 60 and a tween has moved the Transform to 65, this
// gives 15. Before the first write there is nothing to compare with, so the field stands alone.
Vec2 RectTransform::AnchoredPosition() const {
  if (!hasWritten_) return anchoredPosition;
  return anchoredPosition + (transform().localPosition().xy() - written_);
}

// With a parent from x -100 to 100, anchors 0.25 and 0.75, pivot 0.5 and anchoredPosition 10, low
// is -50, span is 100 and the pivot lands at -50 + 50 + 10 = 10.
Vec2 RectTransform::PivotPositionIn(const Rect& parentRect) const {
  const Vec2 parentMin{parentRect.x, parentRect.y};
  const Vec2 parentSize{parentRect.width, parentRect.height};
  const Vec2 low = parentMin + Mul(anchorMin, parentSize);
  const Vec2 span = Mul(anchorMax - anchorMin, parentSize);
  return low + Mul(span, pivot) + AnchoredPosition();
}

Affine2 RectTransform::LocalMatrixIn(const Rect& parentRect) const {
  const Transform& t = transform();
  return Affine2::TRS(PivotPositionIn(parentRect), t.localRotation(), t.localScale().xy());
}

void RectTransform::Apply(const Rect& parentRect) {
  anchoredPosition = AnchoredPosition();  // takes over a move of the Transform
  // Must be cleared before PivotPositionIn, which calls AnchoredPosition and would otherwise add
  // the move just taken over a second time.
  hasWritten_ = false;
  const Vec2 p = PivotPositionIn(parentRect);
  transform().SetLocalPosition({p.x, p.y, transform().localPosition().z});
  // Read back from the Transform rather than copied from p, because LayoutChanged compares the two
  // for exact equality.
  written_ = transform().localPosition().xy();
  hasWritten_ = true;
  applied_ = Fields();
  layoutDirty_ = false;
}

bool RectTransform::LayoutChanged() const {
  return layoutDirty_ || !(Fields() == applied_) || (hasWritten_ && !(transform().localPosition().xy() == written_));
}

bool RectTransform::OnRootCanvas() const {
  const auto* canvas = gameObject()->GetComponent<Canvas>();
  return canvas && canvas->isRootCanvas();
}

void RectTransform::ApplyNow() {
  if (!OnRootCanvas()) Apply(ParentRect());  // the canvas places itself
  // Set after Apply, which clears the flag.
  layoutDirty_ = true;  // what lies inside follows at the canvas's next layout
}

Rect RectTransform::rect() const { return OnRootCanvas() ? LocalRectOf(gameObject()) : RectIn(ParentRect()); }
Vec2 RectTransform::size() const {
  const Rect r = rect();
  return {r.width, r.height};
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  anchoredPosition = p;
  hasWritten_ = false;  // the new value wins over any move of the Transform
  ApplyNow();
}

void RectTransform::SetSizeDelta(Vec2 s) {
  anchoredPosition = AnchoredPosition();
  hasWritten_ = false;
  sizeDelta = s;
  ApplyNow();
}

Vec2 RectTransform::offsetMin() const { return AnchoredPosition() - Mul(sizeDelta, pivot); }
Vec2 RectTransform::offsetMax() const { return AnchoredPosition() + Mul(sizeDelta, Vec2{1, 1} - pivot); }

// Moves the lower-left edges and keeps the upper-right ones. With sizeDelta 100, pivot 0.5 and
// position 10 the offsets are -40 and 60; setting the minimum to -20 gives position 20 and
// sizeDelta 80, so the maximum is still 60.
void RectTransform::SetOffsetMin(Vec2 v) {
  Vec2 change = v - offsetMin();
  anchoredPosition = AnchoredPosition() + Mul(change, Vec2{1, 1} - pivot);
  hasWritten_ = false;
  sizeDelta -= change;
  ApplyNow();
}

void RectTransform::SetOffsetMax(Vec2 v) {
  Vec2 change = v - offsetMax();
  anchoredPosition = AnchoredPosition() + Mul(change, pivot);
  hasWritten_ = false;
  sizeDelta += change;
  ApplyNow();
}

// The size is the anchors' span plus sizeDelta, so the span is taken off: a span of 200 and a
// wanted size of 150 store -50.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float s) {
  Rect parent = ParentRect();
  Vec2 parentSize{parent.width, parent.height};
  Vec2 span = Mul(anchorMax - anchorMin, parentSize);
  Vec2 delta = sizeDelta;
  AxisOf(delta, axis) = s - AxisOf(span, axis);
  SetSizeDelta(delta);
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  SetAnchoredPosition({0, 0});
}

Affine2 RectTransform::LocalToScreen() const { return LocalToScreenOf(gameObject()); }

void RectTransform::GetScreenCorners(Vec2 out[4]) const {
  const Affine2 m = LocalToScreen();
  const Rect r = rect();
  out[0] = m.Apply({r.x, r.y});
  out[1] = m.Apply({r.x, r.y + r.height});
  out[2] = m.Apply({r.x + r.width, r.y + r.height});
  out[3] = m.Apply({r.x + r.width, r.y});
}

Rect RectTransform::ScreenRect() const { return ScreenBounds(LocalToScreen(), rect()); }

// Without a root canvas the result is in screen pixels, not canvas units. A rotated element gives
// its bounds along the canvas's axes.
Rect RectTransform::CanvasRect() const {
  Canvas* canvas = RootCanvasOf(gameObject());
  if (!canvas) return ScreenRect();
  // Canvas space has its origin at the centre; the canvas rectangle starts at its corner.
  Affine2 toCanvas = canvas->CanvasToScreen().Inverse() * LocalToScreen();
  Rect r = ScreenBounds(toCanvas, rect());
  Rect c = canvas->rect();
  r.x -= c.x;
  r.y -= c.y;
  return r;
}

}  // namespace engine::ui
