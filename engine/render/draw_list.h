// What renderers submit each frame; the render backend (SDL window or headless surface) draws it.
// World units throughout; the camera maps them to pixels. Kept free of SDL so any module can draw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine {

// A picture by asset path ("Shops/ItemHands/Batman" -> .svg or .png under an asset root).
struct SpriteDraw {
  std::string picture;
  Affine2 transform;   // maps the unit quad's local space to world space
  Vec2 size{1, 1};     // size of the quad in local units, centred on `pivot`
  Vec2 pivot{0.5f, 0.5f};
  Color color;
  Rect uv{0, 0, 1, 1}; // part of the picture, origin bottom-left (fill amounts, atlases)
};

struct LineDraw {
  std::vector<Vec2> points;  // world space
  float width = 0.1f;
  Color color;
  // Per point, when given (same length as `points`): they override `width` and `color`.
  std::vector<float> widths;
  std::vector<Color> colors;
  std::string texture;       // optional picture repeated along the line
  float textureOffset = 0;   // scrolls the texture along the line, in repeats of the picture
  float textureTileLength = 0;  // length of one repeat in local units; 0 = width x picture aspect
  bool loop = false;
  int capVertices = 0;       // 0 = flat ends; more rounds them
};

enum class TextAlign : uint8_t { Left, Center, Right };

struct TextDraw {
  std::string text;          // UTF-8
  Affine2 transform;
  float fontSize = 0.5f;     // em size of the font in local units
  Color color;
  Vec2 pivot{0.5f, 0.5f};    // alignment of the text block around the origin
  float maxWidth = 0;        // wrap width in local units, 0 = no wrapping
  bool bold = false;
  TextAlign align = TextAlign::Center;  // lines inside the block
};

struct Quad {                // a filled, optionally rounded rectangle (particles, UI panels)
  Affine2 transform;
  Vec2 size{1, 1};
  Color color;
  float cornerRadius = 0;    // in local units
  bool circle = false;
};

// One draw command, ordered by (layer, order, submission).
struct DrawItem {
  enum class Kind : uint8_t { Sprite, Line, Text, Quad } kind = Kind::Sprite;
  int layer = 0;   // 0 = world (through the camera), 1 = screen-space UI overlay
  int order = 0;   // sorting order inside the layer
  uint32_t seq = 0;
  SpriteDraw sprite;
  LineDraw line;
  TextDraw text;
  Quad quad;
};

class DrawList {
 public:
  static constexpr int kWorldLayer = 0;
  static constexpr int kScreenLayer = 1;  // UI: units are screen pixels, origin bottom-left, y up

  void Sprite(int layer, int order, SpriteDraw s);
  void Line(int layer, int order, LineDraw l);
  void Text(int layer, int order, TextDraw t);
  void FillQuad(int layer, int order, Quad q);
  // Sorted by layer, then order, then submission.
  void Sort();
  void Clear() { items_.clear(); seq_ = 0; }
  const std::vector<DrawItem>& items() const { return items_; }

 private:
  DrawItem& Add(DrawItem::Kind kind, int layer, int order);
  std::vector<DrawItem> items_;
  uint32_t seq_ = 0;
  // Sorting moves each item once, through these (kept for their capacity).
  std::vector<uint32_t> order_;
  std::vector<DrawItem> sorted_;
};

}  // namespace engine
