// A picture (or a plain colour, without one) over the element's rectangle. A Filled image shows
// only `fillAmount` of itself: a bar that grows from one side (Horizontal, Vertical) or a ring
// that sweeps round from one side (Radial360).
//
//   loadingBar->fillAmount = 0.4f;        // 40 % of the bar from fillOrigin
//   ring->fillMethod = FillMethod::Radial360;
#pragma once

#include <optional>
#include <string>

#include "engine/core/reflect.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

enum class ImageType { Simple = 0, Filled = 1 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
// fillOrigin values: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
// Radial360 0 bottom, 1 right, 2 top, 3 left.
enum class FillOrigin { Bottom = 0, Right = 1, Top = 2, Left = 3 };

bool ReadField(const FieldReader& r, LoadContext& ctx, ImageType& out);   // "Simple", "Filled" or 0/1
bool ReadField(const FieldReader& r, LoadContext& ctx, FillMethod& out);  // "Horizontal", ... or 0..2

class Image : public Graphic {
 public:
  // --- fields ---
  std::string sprite;  // picture asset path ("Shops/ItemHands/Batman"); empty draws `color` alone
  bool preserveAspect = false;  // fit the picture inside the rectangle instead of stretching it
  ImageType type = ImageType::Simple;  // "imageType" in a prefab
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;  // Radial360
  float cornerRadius = 0;     // rounds a plain-colour rectangle (canvas units)

  const char* TypeName() const override { return "Image"; }

  // Sizes the rectangle to the picture's natural size (one canvas unit per picture pixel);
  // false, with one log line, when the picture is missing.
  bool SetNativeSize();
  // The picture's natural size in pixels, when it can be read.
  std::optional<Vec2> PictureSize() const;
  // The part of `rect` the picture is drawn over (smaller than `rect` with preserveAspect).
  Rect DrawRect(const Rect& rect) const;

  void Populate(UiPainter& painter, const Rect& rect) override;
};

}  // namespace engine::ui
