/*
 * Turns a text component's fields into one world-layer draw entry per submit, and reads its
 * alignment from a word or a number.
 */
#include "engine/render/text_renderer.h"

#include "engine/core/game_object.h"

namespace engine {

bool ReadField(const FieldReader& r, LoadContext& ctx, TextAlign& out) {
  if (r.IsString()) {
    std::string s = r.GetString();
    if (s == "left") return out = TextAlign::Left, true;
    if (s == "center") return out = TextAlign::Center, true;
    if (s == "right") return out = TextAlign::Right, true;
  } else if (r.IsNumber()) {
    double v = r.GetNumber();
    // The number is cast straight to the enum, so renumbering TextAlign changes what stored data
    // means; 1.5 or 3 reaches the error with out untouched.
    if (v == 0 || v == 1 || v == 2) return out = static_cast<TextAlign>(static_cast<int>(v)), true;
  }
  ctx.Error("expected \"left\", \"center\" or \"right\"");
  return false;
}

void TextRenderer::Submit(DrawList& out) {
  // Empty text queues no entry at all.
  if (text.empty()) return;
  TextDraw d;
  d.text = text;
  d.transform = transform().localToWorld();
  d.fontSize = fontSize;
  d.color = color;
  d.pivot = pivot;
  d.maxWidth = maxWidth;
  d.bold = bold;
  d.align = alignment;
  out.Text(DrawList::kWorldLayer, sortingOrder, std::move(d));
}

}  // namespace engine
