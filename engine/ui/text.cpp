/*
 * Measures a label and hands it to the painter as one draw request. Measuring happens in whole
 * font pixels and is converted back to canvas units. Populate needs a measurement only when the
 * label may shrink, and takes it through FittedSize. The text block is placed by the same fraction
 * of the rectangle and of the block itself.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/font_library.h"
#include "engine/render/render_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_enum_fields.h"

namespace engine::ui {

bool ReadField(const FieldReader& r, LoadContext& ctx, TextAnchor& out) {
  return ReadEnumField(r, ctx, out,
                       {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
                        "LowerLeft", "LowerCenter", "LowerRight"});
}

bool ReadField(const FieldReader& r, LoadContext& ctx, HorizontalWrap& out) {
  return ReadEnumField(r, ctx, out, {"Wrap", "Overflow"});
}

namespace {
// Column 0..2 (left to right) and row 0..2 (top to bottom) of an anchor.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }
int Row(TextAnchor a) { return std::clamp(static_cast<int>(a), 0, 8) / 3; }
}  // namespace

Vec2 Text::PreferredSize() {
  auto* render = world().Get<RenderSystem>();
  if (!render || text.empty() || fontSize <= 0) return {};
  FontLibrary& fonts = render->fonts();
  if (!fonts.ok()) return {};
  // Measured at the em size in pixels, then scaled back to canvas units.
  const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize)));
  // Font sizes are measured in whole pixels: 40.4 is measured at 40 and the result divided by 40 /
  // 40.4.
  const float toPixels = static_cast<float>(pixelSize) / fontSize;
  Vec2 size = fonts.MeasureText(text, pixelSize, 0, bold);
  if (horizontalOverflow == HorizontalWrap::Wrap)
    if (const RectTransform* rt = rectTransform()) {
      const float wrap = rt->rect().width * toPixels;
      // Only text wider than the rectangle is measured again with wrapping; narrower text keeps
      // its own width.
      if (wrap > 0 && size.x > wrap) size = {wrap, fonts.MeasureText(text, pixelSize, wrap, bold).y};
    }
  return size / toPixels;
}

float Text::FittedSize(float width) {
  if (!shrinkToFit || horizontalOverflow != HorizontalWrap::Overflow || width <= 0) return fontSize;
  const float wide = PreferredSize().x;
  // A 300 wide text at size 40 in a 240 wide rectangle gets 40 * 240 / 300 = 32. Without a usable
  // font the measured width is 0 and the size stays.
  return wide > width ? fontSize * width / wide : fontSize;
}

void Text::Populate(UiPainter& painter, const Rect& rect) {
  if (text.empty() || fontSize <= 0) return;
  if (!painter.Visible(rect.Center())) return;
  const int col = Column(alignment), row = Row(alignment);
  // y grows upward, so row 0 gives 1. MiddleRight (5) is column 2, row 1, which gives (1, 0.5).
  const Vec2 anchor{static_cast<float>(col) * 0.5f, 1.0f - static_cast<float>(row) * 0.5f};
  TextDraw t;
  t.text = text;
  t.transform = Affine2::TRS({rect.x + rect.width * anchor.x, rect.y + rect.height * anchor.y}, 0, {1, 1});
  t.fontSize = FittedSize(rect.width);
  t.color = color;
  t.pivot = anchor;
  t.maxWidth = horizontalOverflow == HorizontalWrap::Wrap ? std::max(rect.width, 0.0f) : 0;
  t.bold = bold;
  t.align = col == 0 ? TextAlign::Left : col == 1 ? TextAlign::Center : TextAlign::Right;
  painter.Label(std::move(t));
}

}  // namespace engine::ui
