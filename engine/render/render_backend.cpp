/*
 * Saves the frame that the concrete backend reads back as a PNG, logging one line on each way it
 * can fail.
 */
#include "engine/render/render_backend.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/log.h"

namespace engine {

bool RenderBackend::SaveScreenshot(const std::string& path) const {
  Image frame;
  if (!ReadPixels(frame) || frame.width <= 0 || frame.height <= 0) {
    log::Error("render: no frame to save as " + path);
    return false;
  }
  // The surface borrows the frame's pixels, so `frame` must outlive it. RGBA32 names the byte
  // order r, g, b, a, which is the layout of Rgba8.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(frame.pixels.data(), frame.width, frame.height, 32,
                                                            frame.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    log::Error(std::string("render: cannot save ") + path + ": " + SDL_GetError());
    return false;
  }
  bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok) log::Error(std::string("render: cannot save ") + path + ": " + SDL_GetError());
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace engine
