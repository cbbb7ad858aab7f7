// The rectangle of a UI element, placed inside its parent's rectangle by anchors and a pivot.
//
// Units are canvas units (the canvas scaler maps them to screen pixels). anchorMin/anchorMax
// are fractions of the parent rectangle; equal anchors pin a point, different ones stretch.
// anchoredPosition is the pivot's offset from the anchors' reference point, and sizeDelta is the
// size beyond the anchors' span. Scale and rotation come from the object's Transform.
//
// The RectTransform drives its object's local position: the canvas writes it whenever the layout
// changed, and moving the Transform (a move tween) moves anchoredPosition by the same amount, so
// both views stay one.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine::ui {

enum class Axis { Horizontal = 0, Vertical = 1 };

class RectTransform : public Component {
 public:
  // --- fields ---
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  const char* TypeName() const override { return "RectTransform"; }
  void Awake() override;
  void OnEnable() override;

  // The rectangle in this element's own space (origin at the pivot), canvas units. On a root
  // canvas, the canvas's rectangle.
  Rect rect() const;
  Vec2 size() const;
  // anchoredPosition including a move of the Transform not yet written back.
  Vec2 AnchoredPosition() const;
  void SetAnchoredPosition(Vec2 p);
  void SetSizeDelta(Vec2 s);
  // Edges of the rectangle relative to the anchors' corners.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  // Sets the size along one axis to `size` while keeping the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Stretches over the whole parent (anchors 0..1, no offsets).
  void Stretch();

  // The parent's rectangle in the parent's space (a canvas's, another RectTransform's, or an
  // empty one at the parent's origin for a plain object).
  Rect ParentRect() const;
  // Maps this element's space to screen pixels (origin bottom-left).
  Affine2 LocalToScreen() const;
  // The four corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  void GetScreenCorners(Vec2 out[4]) const;
  // Axis-aligned bounds of the corners in screen pixels.
  Rect ScreenRect() const;
  // The rectangle in canvas units, from the canvas's bottom-left corner.
  Rect CanvasRect() const;

  // --- layout, given the parent's rectangle (what the canvas does every frame) ---
  Vec2 SizeIn(const Rect& parentRect) const;
  Rect RectIn(const Rect& parentRect) const;
  // Where the pivot sits in the parent's space.
  Vec2 PivotPositionIn(const Rect& parentRect) const;
  // Maps this element's space to the parent's space.
  Affine2 LocalMatrixIn(const Rect& parentRect) const;
  // Takes over a move of the Transform, then writes the local position the fields give.
  void Apply(const Rect& parentRect);
  // Whether the canvas must lay out again for this element: a setter ran (its children follow
  // the new rectangle), a field was written directly, or the Transform moved since the last
  // Apply.
  bool LayoutChanged() const;

 private:
  struct Placement {
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    bool operator==(const Placement&) const = default;
  };
  Placement Fields() const { return {anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta}; }
  void ApplyNow();
  bool OnRootCanvas() const;  // a root canvas's rectangle is the screen, whatever the fields say
  Vec2 written_{};  // the local position last written to the Transform
  bool hasWritten_ = false;
  Placement applied_{};    // the fields the last Apply placed by
  bool layoutDirty_ = true;
};

}  // namespace engine::ui
