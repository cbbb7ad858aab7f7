#include "engine/render/draw_list.h"

#include <algorithm>

namespace engine {

DrawItem& DrawList::Add(DrawItem::Kind kind, int layer, int order) {
  DrawItem& it = items_.emplace_back();
  it.kind = kind;
  it.layer = layer;
  it.order = order;
  it.seq = seq_++;
  return it;
}

void DrawList::Sprite(int layer, int order, SpriteDraw s) { Add(DrawItem::Kind::Sprite, layer, order).sprite = std::move(s); }
void DrawList::Line(int layer, int order, LineDraw l) { Add(DrawItem::Kind::Line, layer, order).line = std::move(l); }
void DrawList::Text(int layer, int order, TextDraw t) { Add(DrawItem::Kind::Text, layer, order).text = std::move(t); }
void DrawList::FillQuad(int layer, int order, Quad q) { Add(DrawItem::Kind::Quad, layer, order).quad = q; }

void DrawList::Sort() {
  std::stable_sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.seq < b.seq;
  });
}

}  // namespace engine
