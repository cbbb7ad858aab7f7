// The rasteriser sizes a picture's raster up to whole pixels, so a picture whose height (or
// width) is not a whole number of pixels gets a last row that it covers only in part, and that
// row comes out partly transparent even where the picture is an opaque backdrop. Whatever lies
// under such a backdrop then shows through its bottom row. Sealing makes that row opaque, so the
// backdrop hides what is under it, and a renderer can leave that unseen work undone.
// Internal to the render module; plain memory, so it is tested without a renderer.
#pragma once

#include <cstdint>

namespace engine {

// 32-bit pixels; `alphaByte` is the byte of each pixel that holds its alpha.
struct RasterPixels {
  uint8_t* pixels = nullptr;
  int width = 0, height = 0;
  int pitch = 0;  // bytes a row
  int alphaByte = 3;
};

// Every pixel is fully opaque.
bool AllOpaque(const RasterPixels& raster);
// When every pixel but those of the last row and the last column is opaque, makes those opaque
// too and returns true; otherwise changes nothing and returns false. Only for a picture whose
// backdrop covers it to its edges (the cut row is then the backdrop's own).
bool SealCutEdges(const RasterPixels& raster);

}  // namespace engine
