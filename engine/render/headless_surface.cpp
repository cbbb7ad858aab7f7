/*
 * Sets up an SDL software renderer that draws into a surface in memory. Create returns a finished
 * object or null with the reason in `error`, and ReadPixels copies the frame back out as RGBA
 * bytes.
 */
#include "engine/render/headless_surface.h"

#include <SDL.h>

namespace engine {

std::unique_ptr<HeadlessSurface> HeadlessSurface::Create(int width, int height, std::string* error) {
  auto fail = [error](const std::string& what) {
    if (error) *error = what;
    return std::unique_ptr<HeadlessSurface>();
  };
  if (width <= 0 || height <= 0)
    return fail("render: surface size must be positive, got " + std::to_string(width) + "x" + std::to_string(height));
  std::unique_ptr<HeadlessSurface> s(new HeadlessSurface());
  // No alpha channel: a saved frame is opaque, whatever was blended onto it.
  s->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  if (!s->surface_) return fail(std::string("render: cannot make a surface: ") + SDL_GetError());
  s->renderer_ = SDL_CreateSoftwareRenderer(s->surface_);
  if (!s->renderer_) return fail(std::string("render: cannot make a software renderer: ") + SDL_GetError());
  s->width_ = width;
  s->height_ = height;
  return s;
}

HeadlessSurface::~HeadlessSurface() {
  // The renderer goes first because it draws into the surface, which must outlive it.
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void HeadlessSurface::Present() { SDL_RenderPresent(renderer_); }

bool HeadlessSurface::ReadPixels(Image& out) const {
  out.width = width_;
  out.height = height_;
  // SDL writes into this buffer directly, so it must already hold width x height pixels; the row
  // pitch handed over is four bytes per pixel.
  out.pixels.assign(static_cast<size_t>(width_) * height_, Rgba8{});
  return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels.data(), width_ * 4) == 0;
}

}  // namespace engine
