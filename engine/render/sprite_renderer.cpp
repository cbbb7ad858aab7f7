/*
 * Works out how large a sprite is in local units and submits it as one world-layer draw item.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/picture_library.h"
#include "engine/render/render_system.h"

namespace engine {

// A side left at zero follows the picture's aspect: size {2, 0} with a natural size of 4 x 1 gives
// {2, 0.5}. With both sides set the picture is not looked up at all.
std::optional<Vec2> SpriteRenderer::DrawnSize() const {
  if (size.x > 0 && size.y > 0) return size;
  auto* rs = world().Get<RenderSystem>();
  auto natural = rs ? rs->pictures().NaturalWorldSize(picture) : std::nullopt;
  if (!natural || natural->x <= 0 || natural->y <= 0) return std::nullopt;
  if (size.x > 0) return Vec2{size.x, size.x * natural->y / natural->x};
  if (size.y > 0) return Vec2{size.y * natural->x / natural->y, size.y};
  return natural;
}

void SpriteRenderer::Submit(DrawList& out) {
  if (picture.empty()) return;
  auto drawn = DrawnSize();
  if (!drawn) return;
  SpriteDraw d;
  d.picture = picture;
  Affine2 flip;
  flip.a = flipX ? -1.0f : 1.0f;
  flip.d = flipY ? -1.0f : 1.0f;
  // The flip is applied before the object's own transform, so it mirrors along the sprite's local
  // axes even when the object is rotated.
  d.transform = transform().localToWorld() * flip;
  d.size = *drawn;
  d.pivot = pivot;
  d.color = color;
  out.Sprite(DrawList::kWorldLayer, sortingOrder, std::move(d));
}

}  // namespace engine
