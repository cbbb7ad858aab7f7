// Where a playing video's frames come from, behind the player: a decoding thread natively, the
// browser's own video element in the web build. Everything here is called on the World's thread.
#pragma once

#include <memory>
#include <string>

#include "engine/video/video_frame.h"

namespace engine {

class VideoSource {
 public:
  virtual ~VideoSource() = default;
  // The newest frame due at `seconds` of play that was not handed out before, frames that came
  // too late for it dropped; null when the picture should stay as it is. Valid until the next call.
  virtual const VideoFrame* Take(double seconds) = 0;
  // Why the video cannot play, once (empty otherwise): the caller logs it.
  virtual std::string TakeError() = 0;
  // A video that does not loop has shown its last frame.
  virtual bool finished() const = 0;
  // The browser's element keeps its own clock: it is told when play stands still.
  virtual void SetPaused(bool /*paused*/) {}
  // Blocks until the source has decoded as far ahead as it will (or has finished or failed).
  // For tests and tools that step frames faster than real time; play never waits.
  virtual void WaitUntilBuffered() {}
};

// Starts reading `path` in the background (the file is opened there too).
std::unique_ptr<VideoSource> OpenVideoSource(const std::string& path, bool loop);

}  // namespace engine
