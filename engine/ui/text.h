// A text label inside the element's rectangle: UTF-8, set by the render module's font library in
// a font that has every glyph ("关卡 7" shows Chinese glyphs). fontSize is the em size in
// canvas units; alignment places the block at one of nine points of the rectangle.
#pragma once

#include <string>

#include "engine/core/reflect.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

enum class TextAnchor {
  UpperLeft = 0, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
// Wrap breaks lines at the rectangle's width; Overflow lets a line run past it.
enum class HorizontalWrap { Wrap = 0, Overflow = 1 };

bool ReadField(const FieldReader& r, LoadContext& ctx, TextAnchor& out);      // "MiddleCenter" or 0..8
bool ReadField(const FieldReader& r, LoadContext& ctx, HorizontalWrap& out);  // "Wrap", "Overflow" or 0/1

class Text : public Graphic {
 public:
  // --- fields ---
  std::string text;
  float fontSize = 40;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
  // A one-line (Overflow) text wider than its rectangle is drawn smaller, just fitting its width
  // (a caption whose words are longer in one language than in another).
  bool shrinkToFit = false;

  Text() { raycastTarget = false; }  // a label does not stop the touches meant for its button
  const char* TypeName() const override { return "Text"; }

  // The size of the laid-out text in canvas units (wrapped at the rectangle's width when Wrap);
  // zero without a render system or a usable font.
  Vec2 PreferredSize();

  void Populate(UiPainter& painter, const Rect& rect) override;

 private:
  // The size drawn in a rectangle `width` wide.
  float FittedSize(float width);
};

}  // namespace engine::ui
