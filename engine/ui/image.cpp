/*
 * Draws a picture or a flat colour as one or more rectangles. Populate narrows the area through
 * DrawRect, then lays out pieces given as fractions of it; for a picture the same fractions are
 * the uv, so a partial fill reveals the image instead of squeezing it. PictureSize feeds both
 * DrawRect and SetNativeSize, and gives nothing without a sprite or a render system.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/picture_library.h"
#include "engine/render/render_system.h"
#include "engine/ui/image_fill.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_enum_fields.h"

namespace engine::ui {

bool ReadField(const FieldReader& r, LoadContext& ctx, ImageType& out) {
  return ReadEnumField(r, ctx, out, {"Simple", "Filled"});
}

bool ReadField(const FieldReader& r, LoadContext& ctx, FillMethod& out) {
  return ReadEnumField(r, ctx, out, {"Horizontal", "Vertical", "Radial360"});
}

std::optional<Vec2> Image::PictureSize() const {
  if (sprite.empty()) return std::nullopt;
  auto* render = world().Get<RenderSystem>();
  if (!render) return std::nullopt;
  return render->pictures().NaturalSize(sprite);
}

bool Image::SetNativeSize() {
  auto natural = PictureSize();
  RectTransform* rt = rectTransform();
  // A missing RectTransform fails the same way as an unknown size, before either axis is set, so
  // the size is never half changed.
  if (!natural || !rt) {
    const std::string where = gameObject()->Path();
    // The key holds both path and sprite, so another picture failing on the same object is still
    // reported.
    log::Once(log::Level::Warning, "ui-native-size:" + where + ":" + sprite,
              "Image on " + where + ": no picture size for \"" + sprite + "\"; size unchanged");
    return false;
  }
  rt->SetSizeWithCurrentAnchors(Axis::Horizontal, natural->x);
  rt->SetSizeWithCurrentAnchors(Axis::Vertical, natural->y);
  return true;
}

Rect Image::DrawRect(const Rect& rect) const {
  if (!preserveAspect || rect.width <= 0 || rect.height <= 0) return rect;
  auto natural = PictureSize();
  if (!natural || natural->x <= 0 || natural->y <= 0) return rect;
  // Fit inside, aligned like the pivot (a centred pivot centres the picture).
  const RectTransform* rt = rectTransform();
  const Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
  const float pictureAspect = natural->x / natural->y;
  Rect r = rect;
  // A square picture in a 200x100 rectangle: 2 > 1, so the width becomes 100 and a pivot x of 0.5
  // shifts x by 50.
  if (rect.width / rect.height > pictureAspect) {
    r.width = rect.height * pictureAspect;
    r.x += (rect.width - r.width) * pivot.x;
  } else {
    r.height = rect.width / pictureAspect;
    r.y += (rect.height - r.height) * pivot.y;
  }
  return r;
}

void Image::Populate(UiPainter& painter, const Rect& rect) {
  const Rect area = DrawRect(rect);
  if (area.width <= 0 || area.height <= 0) return;
  std::vector<Rect> pieces;
  if (type == ImageType::Filled) {
    // About two screen pixels a strip on the leading edge of a radial sweep.
    const float quadrantPixels = std::max(area.width, area.height) * 0.5f * painter.pixelsPerUnit();
    // A 200x100 area at 2 pixels per unit gives 200 quadrant pixels and 100 strips, capped at 96;
    // a tiny area still gets one.
    const int strips = std::clamp(static_cast<int>(std::ceil(quadrantPixels / 2)), 1, 96);
    pieces = FillPieces(fillMethod, fillOrigin, fillAmount, fillClockwise, strips);
  } else {
    pieces.push_back({0, 0, 1, 1});
  }
  const bool rounded = pieces.size() == 1;  // the strips of a sweep stay square
  for (const Rect& p : pieces) {
    const Rect local{area.x + p.x * area.width, area.y + p.y * area.height, p.width * area.width, p.height * area.height};
    if (sprite.empty())
      painter.Fill(local, color, rounded ? cornerRadius : 0);
    else
      painter.Picture(sprite, local, p, color);
  }
}

}  // namespace engine::ui
