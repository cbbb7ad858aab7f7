/*
 * Reads a line's material from prefab data and turns a LineRenderer's points into one LineDraw for
 * the world layer. Submit works out widths and colours per point, so the painter needs no
 * knowledge of the gradient.
 */
#include "engine/render/line_renderer.h"

#include "engine/core/game_object.h"

namespace engine {

namespace {
Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

bool ReadField(const FieldReader& r, LoadContext& ctx, LineMaterial& out) {
  if (!r.IsObject()) {
    ctx.Error("expected a material object {\"color\", \"texture\", \"textureTileLength\"}");
    return false;
  }
  bool ok = true;
  using reflect::ReadField;
  // The read stands before `&& ok`, so a bad member does not stop the later ones from being read.
  if (auto c = r.Member("color")) ok = ReadField(*c, ctx, out.color) && ok;
  if (auto t = r.Member("texture")) ok = ReadField(*t, ctx, out.texture) && ok;
  if (auto l = r.Member("textureTileLength")) ok = ReadField(*l, ctx, out.textureTileLength) && ok;
  return ok;
}

void LineRenderer::Submit(DrawList& out) {
  if (positions.size() < 2) return;
  LineDraw d;
  d.points.reserve(positions.size());
  const Affine2 toWorld = useWorldSpace ? Affine2{} : transform().localToWorld();
  for (const Vec3& p : positions) d.points.push_back(toWorld.Apply(p.xy()));

  float total = 0;
  for (size_t i = 1; i < d.points.size(); ++i) total += Vec2::Distance(d.points[i - 1], d.points[i]);
  d.widths.reserve(d.points.size());
  d.colors.reserve(d.points.size());
  float run = 0;
  for (size_t i = 0; i < d.points.size(); ++i) {
    if (i > 0) run += Vec2::Distance(d.points[i - 1], d.points[i]);
    // Points at 0, 1 and 4 along a straight line give t = 0, 0.25 and 1. Coinciding points have no
    // length, so t stays 0. A loop's closing segment is not counted.
    float t = total > 0 ? run / total : 0;
    d.widths.push_back(widthMultiplier * mathf::LerpUnclamped(startWidth, endWidth, t));
    d.colors.push_back(Multiply(Color::Lerp(startColor, endColor, t), material.color));
  }
  d.width = d.widths.front();
  d.color = d.colors.front();
  d.texture = material.texture;
  d.textureTileLength = material.textureTileLength;
  d.textureOffset = textureOffset;
  d.loop = loop;
  d.capVertices = numCapVertices;
  out.Line(DrawList::kWorldLayer, sortingOrder, std::move(d));
}

}  // namespace engine
