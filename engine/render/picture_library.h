// Pictures by asset path ("Shops/ItemHands/Batman" -> .svg or .png under an asset root). SVGs are
// rasterised at the size they are drawn, rounded up to a size bucket, so zoomed art stays crisp;
// each (picture, bucket) raster is cached until it has gone unused for a while. A missing or
// unreadable picture is logged once and draws nothing. A picture's pixels can also be set from
// memory (a video's frames): every sprite and image of that name then draws them instead.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class AssetDatabase;

class PictureLibrary {
 public:
  // Pixels per world unit of a picture drawn at its natural size (an SVG's declared size).
  static constexpr float kPixelsPerUnit = 100.0f;
  // The largest scale a raster is made for, and the largest declared side of a picture (pixels).
  static constexpr float kMaxBucketScale = 65536.0f;
  static constexpr float kMaxNaturalSide = 65536.0f;

  // `assets` gives the database to resolve paths with at the time of each look-up.
  explicit PictureLibrary(std::function<const AssetDatabase*()> assets);
  ~PictureLibrary();
  PictureLibrary(const PictureLibrary&) = delete;
  PictureLibrary& operator=(const PictureLibrary&) = delete;

  // The picture's natural size in pixels; nullopt when it is missing or unreadable.
  std::optional<Vec2> NaturalSize(const std::string& picture);
  // The natural size in world units (1 unit per 100 px).
  std::optional<Vec2> NaturalWorldSize(const std::string& picture);

  // A texture of the picture for drawing it `scale` times its natural size (null when missing).
  // Valid until the next Sweep or SetRenderer. `opaque`, when given, tells whether every pixel
  // of it is opaque. An SVG that paints a backdrop over its whole view box first is opaque to
  // the raster's edges, though its size is not a whole number of pixels.
  SDL_Texture* Texture(const std::string& picture, float scale, bool* opaque = nullptr);

  // Draws `rgba` (width x height, rows from the top, 4 bytes a pixel) wherever `picture` is
  // drawn, at the picture's natural size (the frame is stretched into it); a name without an
  // asset takes the frame's size. The pixels are copied; the texture is updated once, when the
  // picture is next drawn. False (nothing changed) for an empty or short frame.
  bool SetPixels(const std::string& picture, const uint8_t* rgba, int width, int height);
  // The picture is its asset again.
  void ClearPixels(const std::string& picture);
  bool HasPixels(const std::string& picture) const { return live_.count(picture) != 0; }
  // The pixels last set (rows from the top, RGBA), null when none are.
  const std::vector<uint8_t>* Pixels(const std::string& picture, int* width = nullptr, int* height = nullptr) const;
  // Whether `texture` holds pixels set from memory: they change from frame to frame, so copies
  // and read-backs of them must not be kept.
  bool IsLive(const SDL_Texture* texture) const { return liveTextures_.count(texture) != 0; }

  // Textures belong to one renderer; a new one drops them all.
  void SetRenderer(SDL_Renderer* renderer);
  // Called once per drawn frame: frees rasters unused for `maxIdleFrames` frames.
  void Sweep(int maxIdleFrames = 300);

  // Rasters made since start (for tests and the frame statistics).
  int rasterCount() const { return rasters_; }
  // The size bucket for drawing at `scale` x natural: scales up to the next quarter octave.
  static float BucketScale(float scale);

 private:
  struct Entry;
  struct Live;
  Entry* Find(const std::string& picture);
  SDL_Texture* LiveTexture(Live& live, bool* opaque);
  void DropLiveTexture(Live& live);
  std::function<const AssetDatabase*()> assets_;
  std::unordered_map<std::string, std::unique_ptr<Entry>> entries_;
  std::unordered_map<std::string, std::unique_ptr<Live>> live_;
  std::unordered_set<const SDL_Texture*> liveTextures_;
  SDL_Renderer* renderer_ = nullptr;
  int64_t frame_ = 0;
  int rasters_ = 0;
};

}  // namespace engine
