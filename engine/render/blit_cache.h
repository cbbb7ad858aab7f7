// Copies of textures that a software renderer keeps between frames. That renderer stretches a
// picture again, through a scratch surface, on every copy drawn at another size than its raster.
// A copy drawn at one size frame after frame (a background, a label, a resting node) is
// stretched once here and then blitted one to one, which gives the very same pixels. The copy
// carries its tint too, because blending an untinted picture is several times cheaper than
// tinting it on the way. Rows without a single transparent pixel can be drawn without blending,
// and need no clear under them. Textures drawn as triangles have their pixels read back once,
// for drawing into a frame in memory. Internal to the render module.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/memory_frame.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

struct TexelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const TexelRect&) const = default;
};

// Colour and alpha modulation, as bytes.
struct Tint {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  bool operator==(const Tint&) const = default;
};

// Rows `first` .. `first + count - 1` of a copy, all fully opaque or all not.
struct RowRun {
  int first = 0, count = 0;
  bool opaque = false;
  bool operator==(const RowRun&) const = default;
};

class BlitCache {
 public:
  struct Copy {
    SDL_Texture* texture = nullptr;             // ARGB8888, tinted; null: draw the source as it is
    const std::vector<RowRun>* rows = nullptr;  // top to bottom; valid until the next EndFrame
  };

  // Frames a copy may go unused before it is freed.
  static constexpr int kIdleFrames = 60;
  // Upper bound of the pixels held in copies (4 bytes each).
  static constexpr int64_t kMaxPixels = int64_t{8} << 20;

  explicit BlitCache(SDL_Renderer* renderer);
  ~BlitCache();
  BlitCache(const BlitCache&) = delete;
  BlitCache& operator=(const BlitCache&) = delete;

  // Part `source` of `texture` at `width` x `height` pixels, tinted. A copy is made the second
  // time the same one is asked for within two frames, so sizes or tints that change every frame
  // (a zoom, a fade) never fill the cache. An untinted copy of an unscaled part is kept only
  // when some row of it is opaque: that is all it gains.
  Copy Find(SDL_Texture* texture, TexelRect source, int width, int height, Tint tint);
  // Once per drawn frame: frees copies unused for kIdleFrames frames.
  void EndFrame();

  int copyCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The pixels of textures drawn as triangles, read back once, so the triangles can be blended
// straight into a frame in memory.
class TexelCache {
 public:
  static constexpr int kIdleFrames = 60;

  explicit TexelCache(SDL_Renderer* renderer);
  ~TexelCache();
  TexelCache(const TexelCache&) = delete;
  TexelCache& operator=(const TexelCache&) = delete;

  // Null when the texture cannot be read back. Valid until the next EndFrame.
  const Texels* Find(SDL_Texture* texture);
  // Once per drawn frame: forgets textures unused for kIdleFrames frames.
  void EndFrame();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
