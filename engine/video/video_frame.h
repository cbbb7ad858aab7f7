// One decoded picture of a video: RGBA bytes, rows from the top, and when it is due (seconds of
// play from the start of the first pass; a looping video's later passes keep counting).
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct VideoFrame {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  double time = 0;
};

}  // namespace engine
