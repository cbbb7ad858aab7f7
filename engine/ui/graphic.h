// Base of everything a canvas draws (Image, Text). A graphic draws its own rectangle through a
// UiPainter in canvas units; the painter maps them to screen pixels, multiplies in the alpha of
// the canvas groups above and clips to the masks above.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/render/draw_list.h"

namespace engine {
class World;
}

namespace engine::ui {

class RectTransform;

class UiPainter {
 public:
  // `clip` (screen pixels) may be null for no clipping.
  UiPainter(World& world, DrawList& out, int order, const Affine2& toScreen, float alpha, const Rect* clip);

  // A part of a picture (`uv`, fractions from its bottom-left) drawn over `local`.
  void Picture(const std::string& picture, const Rect& local, const Rect& uv, Color color);
  // A plain rectangle, corners optionally rounded (canvas units).
  void Fill(const Rect& local, Color color, float cornerRadius = 0);
  // Text whose `transform` maps the text's space to this element's space.
  void Label(TextDraw text);

  // Whether a point of the element's space is inside the masks above (text is shown or hidden
  // whole, by the centre of its rectangle, since a label cannot be cut).
  bool Visible(Vec2 local) const;

  World& world() const { return world_; }
  const Affine2& toScreen() const { return toScreen_; }
  // Screen pixels per canvas unit along the element's axes (the larger one).
  float pixelsPerUnit() const;

 private:
  Color Tint(Color c) const { return {c.r, c.g, c.b, c.a * alpha_}; }
  // The part of `local` left after clipping, with `uv` cut to match; false when nothing is left.
  bool ClipRect(Rect& local, Rect* uv) const;

  World& world_;
  DrawList& out_;
  int order_;
  Affine2 toScreen_;
  float alpha_;
  bool clipped_;
  Rect clip_;
};

class Graphic : public Component {
 public:
  // --- fields ---
  Color color = Color::White();
  bool raycastTarget = true;  // whether touches stop here

  RectTransform* rectTransform() const;
  void SetAlpha(float a) { color.a = a; }

  // Draws the graphic over `rect`, its rectangle in its own space.
  virtual void Populate(UiPainter& painter, const Rect& rect) = 0;
  // Whether a point of the graphic's own space is on it.
  virtual bool HitTest(Vec2 local, const Rect& rect) const { return rect.Contains(local); }
};

}  // namespace engine::ui
