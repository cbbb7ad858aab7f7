// How a World's video players play: on, paced on real time (a window), or holding their first
// frame, decoded at once (headless runs: screenshots and traces stay the same from run to run).
// A World without this service plays the headless way.
#pragma once

#include "engine/core/world.h"

namespace engine {

enum class VideoMode {
  FirstFrame,  // headless runs and tests
  Play,        // decoded in the background, frames shown as they fall due
};

class VideoSettings final : public Service {
 public:
  explicit VideoSettings(VideoMode m) : mode(m) {}
  VideoMode mode;
};

inline VideoSettings& InstallVideo(World& world, VideoMode mode) {
  if (auto* s = world.Get<VideoSettings>()) {
    s->mode = mode;
    return *s;
  }
  return world.AddService<VideoSettings>(mode);
}

}  // namespace engine
