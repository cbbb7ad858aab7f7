/*
 * Collects draw commands in the order they are submitted and sorts them in place on request, each
 * command filling just the payload that matches its kind.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <numeric>

namespace engine {

DrawItem& DrawList::Add(DrawItem::Kind kind, int layer, int order) {
  // The reference lasts until the next Add, which may reallocate the vector.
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
  auto before = [](const DrawItem& a, const DrawItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    // std::sort is not stable; this tie-break keeps equal layer and order in submission order.
    return a.seq < b.seq;
  };
  if (std::is_sorted(items_.begin(), items_.end(), before)) return;
  // Items are large: sort their indices, then move each item once.
  order_.resize(items_.size());
  std::iota(order_.begin(), order_.end(), 0u);
  std::sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) { return before(items_[a], items_[b]); });
  sorted_.clear();
  sorted_.reserve(items_.size());
  for (uint32_t i : order_) sorted_.push_back(std::move(items_[i]));
  // The moved-from items end up in `sorted_`, which is cleared at the next reordering while its
  // capacity is reused.
  items_.swap(sorted_);
}

}  // namespace engine
