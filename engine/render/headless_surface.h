// Draws frames into memory with SDL's software renderer: no display, no video driver.
#pragma once

#include <memory>
#include <string>

#include "engine/render/render_backend.h"

struct SDL_Surface;

namespace engine {

class HeadlessSurface final : public RenderBackend {
 public:
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;

  // Null (with `error` set) when the surface cannot be made.
  static std::unique_ptr<HeadlessSurface> Create(int width = kDefaultWidth, int height = kDefaultHeight,
                                                 std::string* error = nullptr);
  ~HeadlessSurface() override;

  int pixelWidth() const override { return width_; }
  int pixelHeight() const override { return height_; }
  SDL_Renderer* sdlRenderer() const override { return renderer_; }
  SDL_Surface* memoryFrame() const override { return surface_; }
  void Present() override;
  bool ReadPixels(Image& out) const override;

 private:
  HeadlessSurface() = default;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  int width_ = 0, height_ = 0;
};

}  // namespace engine
