#include "engine/render/draw_list.h"

#include <algorithm>

namespace engine {

void DrawList::Sprite(int layer, int order, SpriteDraw s) {
  DrawItem& it = items_.emplace_back();
  it.kind = DrawItem::Kind::Sprite;
  it.layer = layer;
  it.order = order;
  it.seq = seq_++;
  it.sprite = std::move(s);
}

void DrawList::Line(int layer, int order, LineDraw l) {
  DrawItem& it = items_.emplace_back();
  it.kind = DrawItem::Kind::Line;
  it.layer = layer;
  it.order = order;
  it.seq = seq_++;
  it.line = std::move(l);
}

void DrawList::Text(int layer, int order, TextDraw t) {
  DrawItem& it = items_.emplace_back();
  it.kind = DrawItem::Kind::Text;
  it.layer = layer;
  it.order = order;
  it.seq = seq_++;
  it.text = std::move(t);
}

void DrawList::FillQuad(int layer, int order, Quad q) {
  DrawItem& it = items_.emplace_back();
  it.kind = DrawItem::Kind::Quad;
  it.layer = layer;
  it.order = order;
  it.seq = seq_++;
  it.quad = q;
}

void DrawList::Sort() {
  std::stable_sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.seq < b.seq;
  });
}

}  // namespace engine
