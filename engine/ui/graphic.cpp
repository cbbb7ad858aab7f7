/*
 * Turns a graphic's drawing calls, given in the element's own units, into screen-layer entries of
 * a draw list. Pictures and fills first pass through ClipRect, which drops or trims them in local
 * space, and only then get the screen transform. Labels skip that step, so the clip reaches them
 * only if the caller asks Visible. A painter keeps one matrix, alpha, order and clip for all its
 * calls.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tree.h"

namespace engine::ui {

UiPainter::UiPainter(World& world, DrawList& out, int order, const Affine2& toScreen, float alpha, const Rect* clip)
    : world_(world), out_(out), order_(order), toScreen_(toScreen), alpha_(alpha), clipped_(clip != nullptr),
      clip_(clip ? *clip : Rect{}) {}

float UiPainter::pixelsPerUnit() const {
  // Measures where the matrix sends each unit axis, so rotation and mirroring do not alter the
  // result; scales 2 and 3 give 3.
  const Affine2& m = toScreen_;
  return std::max(std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d));
}

bool UiPainter::Visible(Vec2 local) const { return !clipped_ || clip_.Contains(toScreen_.Apply(local)); }

bool UiPainter::ClipRect(Rect& local, Rect* uv) const {
  if (local.width <= 0 || local.height <= 0) return false;
  if (!clipped_) return true;
  const Affine2& m = toScreen_;
  Rect cut;
  if (!Intersect(ScreenBounds(m, local), clip_, cut)) return false;
  // The per-axis divisions below hold only without rotation or skew, and need a and d clear of
  // zero.
  const bool axisAligned = std::abs(m.b) < 1e-6f && std::abs(m.c) < 1e-6f && std::abs(m.a) > 1e-9f && std::abs(m.d) > 1e-9f;
  if (!axisAligned) return true;  // a turned element is only culled, not cut
  // Back into local units; a mirrored axis swaps the ends.
  float x0 = (cut.x - m.tx) / m.a, x1 = (cut.x + cut.width - m.tx) / m.a;
  float y0 = (cut.y - m.ty) / m.d, y1 = (cut.y + cut.height - m.ty) / m.d;
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  // Rounding on the way to the screen and back can push an edge just past the element, so the cut
  // is held inside it.
  x0 = std::max(x0, local.x);
  y0 = std::max(y0, local.y);
  x1 = std::min(x1, local.x + local.width);
  y1 = std::min(y1, local.y + local.height);
  if (x1 <= x0 || y1 <= y0) return false;
  if (uv) {
    // A rectangle 100 wide at x 0, cut to 25..100, gives fx0 0.25 and fx1 1, so a full uv becomes
    // x 0.25, width 0.75.
    const float fx0 = (x0 - local.x) / local.width, fx1 = (x1 - local.x) / local.width;
    const float fy0 = (y0 - local.y) / local.height, fy1 = (y1 - local.y) / local.height;
    *uv = {uv->x + fx0 * uv->width, uv->y + fy0 * uv->height, (fx1 - fx0) * uv->width, (fy1 - fy0) * uv->height};
  }
  local = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

void UiPainter::Picture(const std::string& picture, const Rect& local, const Rect& uv, Color color) {
  Rect area = local, part = uv;
  if (!ClipRect(area, &part)) return;
  SpriteDraw s;
  s.picture = picture;
  s.transform = toScreen_ * Affine2::TRS({area.x, area.y}, 0, {1, 1});
  s.size = {area.width, area.height};
  s.pivot = {0, 0};
  s.color = Tint(color);
  s.uv = part;
  out_.Sprite(DrawList::kScreenLayer, order_, std::move(s));
}

void UiPainter::Fill(const Rect& local, Color color, float cornerRadius) {
  Rect area = local;
  if (!ClipRect(area, nullptr)) return;
  Quad q;
  q.transform = toScreen_ * Affine2::TRS(area.Center(), 0, {1, 1});
  q.size = {area.width, area.height};
  q.color = Tint(color);
  q.cornerRadius = cornerRadius;
  out_.FillQuad(DrawList::kScreenLayer, order_, q);
}

void UiPainter::Label(TextDraw text) {
  text.transform = toScreen_ * text.transform;
  text.color = Tint(text.color);
  out_.Text(DrawList::kScreenLayer, order_, std::move(text));
}

RectTransform* Graphic::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

}  // namespace engine::ui
