// Settings shared by a whole UI subtree: its alpha multiplies every colour drawn under it, and it
// can make everything under it ignore touches (interactable) or let touches through to what lies
// below (blocksRaycasts).
#pragma once

#include "engine/core/component.h"

namespace engine::ui {

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;  // start afresh instead of combining with groups above

  const char* TypeName() const override { return "CanvasGroup"; }
};

// Clips the drawing of everything below it to its rectangle (axis-aligned on screen), and
// touches outside it miss what it clips. Used for the viewport of a scroll list.
class RectMask2D : public Component {
 public:
  const char* TypeName() const override { return "RectMask2D"; }
};

}  // namespace engine::ui
