// Text in the world (labels on the board, floating numbers), set in a font that has its glyphs.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"

namespace engine {

bool ReadField(const FieldReader& r, LoadContext& ctx, TextAlign& out);  // "left", "center", "right"

class TextRenderer : public Renderer {
 public:
  std::string text;  // UTF-8; "\n" starts a new line
  float fontSize = 0.5f;  // em size in world units
  Color color = Color::White();
  TextAlign alignment = TextAlign::Center;  // of the lines inside the block
  Vec2 pivot{0.5f, 0.5f};  // the point of the text block at the object's position
  float maxWidth = 0;  // wraps at this width in world units; 0 = no wrapping
  bool bold = false;

  const char* TypeName() const override { return "TextRenderer"; }
  void Submit(DrawList& out) override;
};

}  // namespace engine
