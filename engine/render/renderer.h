// Base of every component that draws: the render system asks each active one for its draw items.
#pragma once

#include "engine/core/component.h"
#include "engine/render/draw_list.h"

namespace engine {

class Renderer : public Component {
 public:
  int sortingOrder = 0;
  // Submits this frame's draw items. Called once per rendered frame for active, enabled renderers.
  virtual void Submit(DrawList& out) = 0;
};

}  // namespace engine
