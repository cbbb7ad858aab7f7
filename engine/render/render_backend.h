// Where frames are drawn: an SDL window or a headless software surface. Both draw through an
// SDL renderer; SDL stays out of this header (the renderer is only forward-declared).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Rgba8&) const = default;
};

// A frame read back from the backend: rows from the top, like an image file.
struct Image {
  int width = 0, height = 0;
  std::vector<Rgba8> pixels;
  const Rgba8& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;

  // Drawable size in pixels (a high-density window has more pixels than screen points).
  virtual int pixelWidth() const = 0;
  virtual int pixelHeight() const = 0;
  virtual SDL_Renderer* sdlRenderer() const = 0;
  // The frame in plain memory, when the renderer draws into one (headless); else null.
  virtual SDL_Surface* memoryFrame() const { return nullptr; }

  // Around the drawing of one frame.
  virtual void BeginDraw() {}
  virtual void Present() = 0;
  // Window events; false once the user has asked to quit. Headless there are none.
  virtual bool PollEvents() { return true; }

  // The last presented frame.
  virtual bool ReadPixels(Image& out) const = 0;
  // Writes the last presented frame as a PNG; false (and one logged line) when it cannot.
  bool SaveScreenshot(const std::string& path) const;
};

}  // namespace engine
