// A picture in the world, centred on its object's transform (negative scale mirrors it).
#pragma once

#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace engine {

class SpriteRenderer : public Renderer {
 public:
  std::string picture;      // asset path, e.g. "Shops/ItemHands/Batman" (.svg or .png)
  Vec2 size{0, 0};          // world units; a zero side follows the picture's aspect, both zero
                            // give its natural size at 100 px per unit
  Vec2 pivot{0.5f, 0.5f};   // the point of the picture at the object's position
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;

  const char* TypeName() const override { return "SpriteRenderer"; }
  void Submit(DrawList& out) override;

  // The size drawn, in local units; nullopt while the picture is missing.
  std::optional<Vec2> DrawnSize() const;
};

}  // namespace engine
