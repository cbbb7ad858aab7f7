// The root of a UI tree, drawn over the world in screen space. Its rectangle is the screen in
// canvas units (screen pixels divided by the CanvasScaler's scale factor, when the object has
// one). Every frame the canvas draws its tree, parents before children, siblings in order; it
// lays the tree out again only when something changed: the screen or canvas size, an element's
// fields or Transform, or which objects and components are live in the tree. Between canvases, a higher sortingOrder draws on top and takes touches
// first; equal ones go by creation order.
//
// The canvas writes every element's Transform in screen pixels, so a renderer inside the tree
// that places itself by its Transform (a SkeletonGraphic) sits at its RectTransform's pivot, with
// its scale in canvas units; it draws between the graphics before and after it in the hierarchy
// (the canvas sets its sortingOrder). Canvas-group alpha and masks reach only the UI's own
// graphics.
//
// A Canvas below another Canvas is an ordinary element of the outer one.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"

namespace engine {
class World;
}

namespace engine::ui {

class RectTransform;

class Canvas : public Renderer {
 public:
  const char* TypeName() const override { return "Canvas"; }

  bool isRootCanvas() const;
  // The outermost canvas this one belongs to (itself for a root canvas).
  Canvas* rootCanvas() const;

  float scaleFactor() const;
  Vec2 screenSize() const;  // pixels
  Vec2 size() const;        // canvas units
  // The canvas rectangle in its own space (origin at its centre), canvas units.
  Rect rect() const;
  // Maps canvas space (origin at the centre) to screen pixels.
  Affine2 CanvasToScreen() const;

  // Writes the Transform of every element from its RectTransform, and gives renderers inside the
  // tree (skeletons on the UI) their draw order. The canvas does it in LateUpdate when the layout
  // changed; MarkLayoutDirty makes the next one run regardless.
  void UpdateLayout();
  void MarkLayoutDirty() { hasLayout_ = false; }

  void Awake() override;
  void LateUpdate() override;
  void Submit(DrawList& out) override;

  // The draw order of this canvas's first item; items of the tree follow it.
  int BaseOrder() const;

 private:
  bool LayoutStale();
  void RememberLayout();

  // What the last layout was made for: the canvas, the live objects and components of the tree
  // (pointers, with their enabled and pending-destroy bits), and its elements.
  bool hasLayout_ = false;
  Rect laidOutRect_{};
  int laidOutBase_ = 0;
  std::vector<uintptr_t> shape_, shapeNow_;
  std::vector<Handle<RectTransform>> elements_;
};

// The drawable size the UI lays out for: the render system's, or 540x960 without one.
Vec2 ScreenSizeOf(const World& world);

}  // namespace engine::ui
