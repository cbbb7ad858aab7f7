// Writes small test clips: each picture one solid colour (and, if asked, a white square that
// slides across from picture to picture), MPEG-4 Visual video (or H.264, which browsers play too)
// in an .mp4 file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace video_test {

struct Colour {
  uint8_t r = 0, g = 0, b = 0;
};

struct ClipRecipe {
  std::vector<Colour> pictures;  // one per frame, in order
  int fps = 10;
  int width = 32, height = 32;
  bool slidingSquare = false;
  bool h264 = false;  // H.264 (libx264) instead of MPEG-4 Visual
};

// False, with `error` set, when the clip cannot be written.
bool WriteClip(const std::string& path, const ClipRecipe& clip, std::string* error);

}  // namespace video_test
