// A looping, silent video drawn into a picture: the frames of `url` (a file) replace the picture
// named `targetTexture`, so any sprite or UI image showing that picture shows the video. Where
// no frame has been decoded yet the picture is the asset of that name (a still poster).
//
// Frames are decoded off the World's thread and shown as they fall due on the World's real time
// (a paused or slowed game does not slow the video); late frames are dropped. In a World that
// holds its videos' first frame (VideoMode::FirstFrame, headless) Play shows the first frame at
// once and the video stands there. A file that cannot be played is logged in one line; the
// poster stays.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"

namespace engine {

class TypeRegistry;
class VideoSource;
struct VideoFrame;

class VideoPlayer : public Component {
 public:
  std::string url;            // the video file; a relative path missing from the working
                              // folder is looked up under the asset roots
  bool isLooping = true;
  std::string targetTexture;  // the picture the frames are drawn into
  bool playOnAwake = false;   // plays as soon as it starts (scenes that only show a video)

  VideoPlayer();
  ~VideoPlayer() override;
  const char* TypeName() const override { return "VideoPlayer"; }

  // Starts (or resumes) playing `url` from where it stands; a new url starts from its beginning.
  void Play();
  void Pause();
  // Stops and rewinds; the picture goes back to its asset.
  void Stop();
  bool isPlaying() const { return playing_; }

  // Seconds of the video played so far (counting on through each loop).
  double time() const { return clock_; }
  // Blocks until the decoder has decoded as far ahead as it will: for tests and tools that step
  // frames faster than real time. Play itself never waits.
  void WaitUntilBuffered();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Open();
  void Close();
  std::string FilePath() const;
  void Show(const VideoFrame& frame);
  void ReportError(const std::string& why);
  void ReleasePicture();

  bool playing_ = false;
  bool opened_ = false;     // openUrl_ was opened (or tried) since the last Stop
  std::unique_ptr<VideoSource> source_;
  std::string openUrl_;
  std::string shownOn_;     // the picture holding our frame, empty when none does
  double clock_ = 0;
};

void RegisterVideoComponents(TypeRegistry& types);

}  // namespace engine
