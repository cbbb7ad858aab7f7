// The native source: a worker thread decodes a few frames ahead into a small queue; the World's
// thread takes the one that is due. The worker never touches a picture or the log.
#if !defined(__EMSCRIPTEN__)

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/video/video_decoder.h"
#include "engine/video/video_source.h"

namespace engine {

namespace {

class DecodingSource final : public VideoSource {
 public:
  static constexpr size_t kAhead = 4;  // frames decoded ahead of the clock

  DecodingSource(std::string path, bool loop) : path_(std::move(path)), loop_(loop) {
    worker_ = std::thread([this] { Run(); });
  }
  ~DecodingSource() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
  }

  const VideoFrame* Take(double seconds) override {
    std::lock_guard lock(mutex_);
    clock_ = seconds;
    bool took = false;
    // Frames already overtaken by a later due one are dropped unseen.
    while (!queue_.empty() && queue_.front().time <= seconds) {
      std::swap(current_, queue_.front());
      queue_.pop_front();
      took = true;
    }
    if (took) wake_.notify_all();
    return took ? &current_ : nullptr;
  }

  std::string TakeError() override {
    std::lock_guard lock(mutex_);
    return std::exchange(error_, std::string());
  }

  bool finished() const override {
    std::lock_guard lock(mutex_);
    return done_ && queue_.empty();
  }

  void WaitUntilBuffered() override {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return done_ || queue_.size() >= kAhead; });
  }

 private:
  void Run() {
    std::string error;
    auto decoder = VideoDecoder::Open(path_, &error);
    double offset = 0;    // where this pass starts on the play clock
    double passEnd = 0;   // end of the latest picture of this pass, from its start
    bool anyFrame = false;
    VideoFrame frame;
    while (decoder) {
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || queue_.size() < kAhead; });
        if (stopping_) return;
      }
      double t = 0;
      const auto result = decoder->Next(&t, &error);
      if (result == VideoDecoder::Result::Error) break;
      if (result == VideoDecoder::Result::End) {
        // A file without a single picture would loop for ever without showing one.
        if (!loop_ || !anyFrame) {
          if (!anyFrame) error = "no picture in it";
          break;
        }
        if (!decoder->Rewind(&error)) break;
        offset += passEnd;
        passEnd = 0;
        continue;
      }
      anyFrame = true;
      const double duration = decoder->frameDuration();
      passEnd = std::max(passEnd, t + duration);
      {
        // A picture whose successor is due already is never shown: skip its conversion.
        std::lock_guard lock(mutex_);
        if (offset + t + duration <= clock_) continue;
      }
      if (!decoder->Convert(frame, &error)) break;
      frame.time += offset;
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(frame));
      frame = VideoFrame{};
      idle_.notify_all();
    }
    std::lock_guard lock(mutex_);
    if (!error.empty()) error_ = error;
    done_ = true;
    idle_.notify_all();
  }

  const std::string path_;
  const bool loop_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;  // the worker: room in the queue, or stop
  std::condition_variable idle_;  // waiters: the queue is full, or the worker is done
  std::deque<VideoFrame> queue_;
  VideoFrame current_;            // the World's thread's own
  double clock_ = 0;
  std::string error_;
  bool done_ = false;
  bool stopping_ = false;
  std::thread worker_;            // last: it starts once everything above is made
};

}  // namespace

std::unique_ptr<VideoSource> OpenVideoSource(const std::string& path, bool loop) {
  return std::make_unique<DecodingSource>(path, loop);
}

}  // namespace engine

#endif
