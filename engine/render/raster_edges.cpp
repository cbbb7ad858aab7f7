/*
 * Tests and repairs the alpha bytes of a raster in place; both public functions rest on the same
 * address helper and block scan.
 */
#include "engine/render/raster_edges.h"

#include <cstddef>

namespace engine {

namespace {

// The offsets are computed in ptrdiff_t, so a large raster does not overflow int.
uint8_t* Alpha(const RasterPixels& r, int x, int y) {
  return r.pixels + static_cast<std::ptrdiff_t>(y) * r.pitch + static_cast<std::ptrdiff_t>(x) * 4 + r.alphaByte;
}

// Pixels [0, width) x [0, height) are all opaque.
bool OpaqueBlock(const RasterPixels& r, int width, int height) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (*Alpha(r, x, y) != 255) return false;
  return true;
}

}  // namespace

bool AllOpaque(const RasterPixels& raster) {
  return raster.pixels && OpaqueBlock(raster, raster.width, raster.height);
}

bool SealCutEdges(const RasterPixels& raster) {
  if (!raster.pixels || raster.width <= 0 || raster.height <= 0) return false;
  // For a 100 x 51 raster this checks the first 99 x 50 pixels before anything is written, so a
  // refusal leaves the raster as it was.
  if (!OpaqueBlock(raster, raster.width - 1, raster.height - 1)) return false;
  for (int x = 0; x < raster.width; ++x) *Alpha(raster, x, raster.height - 1) = 255;
  for (int y = 0; y < raster.height; ++y) *Alpha(raster, raster.width - 1, y) = 255;
  return true;
}

}  // namespace engine
