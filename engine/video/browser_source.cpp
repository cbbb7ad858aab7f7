// In the browser: the page's own video element plays the file (muted, looping, inline), handed
// its bytes as a Blob URL, since the file lives in the program's file system (the IndexedDB data
// folder), where the page cannot reach it by path. Each new picture is drawn into a canvas and
// its pixels copied into the program's memory. The element keeps its own clock, the browser's
// real time. Headless (under node) there is no element: the poster stays, without a log line,
// as a native headless run with nothing to play.
#if defined(__EMSCRIPTEN__)

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/video/video_decoder.h"
#include "engine/video/video_source.h"

namespace engine {

namespace {

// Error codes the page reports (lr_video_error).
enum : int { kNoError = 0, kNoElement = 1, kCannotPlay = 2, kWouldNotStart = 3, kCannotRead = 4 };

EM_JS(int, lr_video_open, (const uint8_t* bytes, int size, int loop), {
  var videos = Module.lrVideos || (Module.lrVideos = {next : 1});
  var id = videos.next++;
  var v = {element : null, url : null, error : 0, canvas : null, context : null, shown : -1};
  videos[id] = v;
  if (typeof document === "undefined") {
    v.error = 1;
    return id;
  }
  v.url = URL.createObjectURL(new Blob([HEAPU8.slice(bytes, bytes + size)], {type : "video/mp4"}));
  var el = document.createElement("video");
  el.muted = true;
  el.defaultMuted = true;
  el.loop = loop != 0;
  el.playsInline = true;
  el.setAttribute("muted", "");
  el.setAttribute("playsinline", "");
  el.preload = "auto";
  el.onerror = function() { v.error = 2; };
  el.src = v.url;
  v.element = el;
  var started = el.play();
  if (started && started.catch) started.catch(function(e) { if (!v.error && e.name !== "AbortError") v.error = 3; });
  return id;
});

EM_JS(void, lr_video_pause, (int id, int paused), {
  var v = Module.lrVideos && Module.lrVideos[id];
  if (!v || !v.element) return;
  if (paused) v.element.pause();
  else {
    var started = v.element.play();
    if (started && started.catch) started.catch(function() {});
  }
});

// 1, with the picture"s size in size[0], size[1], when the element shows a picture not copied yet.
EM_JS(int, lr_video_poll, (int id, int* size), {
  var v = Module.lrVideos && Module.lrVideos[id];
  if (!v || !v.element) return 0;
  var el = v.element;
  if (el.readyState < 2 || !el.videoWidth || !el.videoHeight || el.currentTime === v.shown) return 0;
  HEAP32[size >> 2] = el.videoWidth;
  HEAP32[(size >> 2) + 1] = el.videoHeight;
  return 1;
});

EM_JS(int, lr_video_copy, (int id, uint8_t* out, int width, int height), {
  var v = Module.lrVideos && Module.lrVideos[id];
  if (!v || !v.element) return 0;
  try {
    if (!v.canvas) v.canvas = document.createElement("canvas");
    if (v.canvas.width !== width || v.canvas.height !== height || !v.context) {
      v.canvas.width = width;
      v.canvas.height = height;
      v.context = v.canvas.getContext("2d", {willReadFrequently : true});
    }
    v.shown = v.element.currentTime;
    v.context.drawImage(v.element, 0, 0, width, height);
    HEAPU8.set(v.context.getImageData(0, 0, width, height).data, out);
    return 1;
  } catch (e) {
    v.error = 4;
    return 0;
  }
});

EM_JS(int, lr_video_ended, (int id), {
  var v = Module.lrVideos && Module.lrVideos[id];
  return v && v.element && v.element.ended ? 1 : 0;
});

// The error the page saw, once.
EM_JS(int, lr_video_error, (int id), {
  var v = Module.lrVideos && Module.lrVideos[id];
  if (!v) return 0;
  var e = v.error;
  v.error = -1;  // reported: never again
  return e > 0 ? e : 0;
});

EM_JS(void, lr_video_close, (int id), {
  var v = Module.lrVideos && Module.lrVideos[id];
  if (!v) return;
  if (v.element) {
    v.element.pause();
    v.element.removeAttribute("src");
    v.element.load();
  }
  if (v.url) URL.revokeObjectURL(v.url);
  delete Module.lrVideos[id];
});

// Pictures are copied at most this large: the copy costs the page per pixel.
constexpr int kMaxSide = 1024;

class BrowserSource final : public VideoSource {
 public:
  BrowserSource(const std::string& path, bool loop) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) error_ = "cannot read the file";
    else if (bytes.empty()) error_ = "no such file, or it is empty";
    else id_ = lr_video_open(bytes.data(), static_cast<int>(bytes.size()), loop ? 1 : 0);
  }
  ~BrowserSource() override {
    if (id_) lr_video_close(id_);
  }

  const VideoFrame* Take(double seconds) override {
    if (!id_) return nullptr;
    int size[2] = {0, 0};
    if (!lr_video_poll(id_, size)) return nullptr;
    const int side = std::max(size[0], size[1]);
    const int width = side > kMaxSide ? std::max(1, size[0] * kMaxSide / side) : size[0];
    const int height = side > kMaxSide ? std::max(1, size[1] * kMaxSide / side) : size[1];
    frame_.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (!lr_video_copy(id_, frame_.rgba.data(), width, height)) return nullptr;
    frame_.width = width;
    frame_.height = height;
    frame_.time = seconds;
    return &frame_;
  }

  std::string TakeError() override {
    std::string error = std::exchange(error_, std::string());
    if (error.empty() && id_) {
      switch (lr_video_error(id_)) {
        case kNoElement: error = "no video element in this page"; break;
        case kCannotPlay: error = "the browser cannot play it"; break;
        case kWouldNotStart: error = "the browser would not start it"; break;
        case kCannotRead: error = "cannot read its pictures"; break;
        default: break;
      }
    }
    return error;
  }

  bool finished() const override { return !id_ || lr_video_ended(id_) != 0; }
  void SetPaused(bool paused) override {
    if (id_) lr_video_pause(id_, paused ? 1 : 0);
  }

 private:
  int id_ = 0;
  std::string error_;
  VideoFrame frame_;
};

}  // namespace

std::unique_ptr<VideoSource> OpenVideoSource(const std::string& path, bool loop) {
  return std::make_unique<BrowserSource>(path, loop);
}

bool DecodeFirstFrame(const std::string& /*path*/, VideoFrame& /*out*/, std::string* error) {
  if (error) error->clear();
  return false;
}

}  // namespace engine

#endif
