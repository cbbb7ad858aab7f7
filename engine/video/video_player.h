// A looping, silent video drawn into a picture: the frames of `url` (a file) replace the picture
// named `targetTexture`, so any sprite or UI image showing that picture shows the video. Where
// no frame has been decoded yet the picture is the asset of that name (a still poster).
#pragma once

#include <string>

#include "engine/core/component.h"

namespace engine {

class TypeRegistry;

class VideoPlayer : public Component {
 public:
  std::string url;            // the video file
  bool isLooping = true;
  std::string targetTexture;  // the picture the frames are drawn into

  const char* TypeName() const override { return "VideoPlayer"; }

  // Starts (or resumes) playing `url` from where it stands; a new url starts from its beginning.
  void Play();
  void Pause();
  // Stops and rewinds; the picture goes back to its asset.
  void Stop();
  bool isPlaying() const { return playing_; }

 private:
  bool playing_ = false;
};

void RegisterVideoComponents(TypeRegistry& types);

}  // namespace engine
