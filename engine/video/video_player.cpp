#include "engine/video/video_player.h"

#include <filesystem>
#include <system_error>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/world.h"
#include "engine/render/picture_library.h"
#include "engine/render/render_system.h"
#include "engine/video/video_decoder.h"
#include "engine/video/video_source.h"
#include "engine/video/video_system.h"

namespace engine {

VideoPlayer::VideoPlayer() = default;
// The source's own destructor stops and joins its thread; the picture is let go in OnDestroy,
// while the World's services are still there.
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Play() {
  if (opened_ && url != openUrl_) Close();  // a new file starts from its beginning
  playing_ = true;
  if (!opened_) Open();
  else if (source_) source_->SetPaused(false);
}

void VideoPlayer::Pause() {
  playing_ = false;
  if (source_) source_->SetPaused(true);
}

void VideoPlayer::Stop() {
  playing_ = false;
  Close();
  ReleasePicture();
}

void VideoPlayer::Open() {
  opened_ = true;
  openUrl_ = url;
  clock_ = 0;
  if (url.empty()) {
    ReportError("no file given");
    return;
  }
  const auto* settings = world().Get<VideoSettings>();
  if (!settings || settings->mode == VideoMode::FirstFrame) {
    // Decoded here and now, so what a headless run draws never depends on a thread's timing.
    VideoFrame frame;
    std::string error;
    if (DecodeFirstFrame(FilePath(), frame, &error)) Show(frame);
    else if (!error.empty()) ReportError(error);
    return;
  }
  source_ = OpenVideoSource(FilePath(), isLooping);
}

std::string VideoPlayer::FilePath() const {
  std::error_code ec;
  const std::filesystem::path path(url);
  if (path.is_absolute() || std::filesystem::exists(path, ec)) return url;
  const auto* assets = world().Get<AssetDatabase>();
  auto found = assets ? assets->Resolve(url, {}) : std::nullopt;
  return found ? found->string() : url;
}

void VideoPlayer::Start() {
  if (playOnAwake) Play();
}

void VideoPlayer::Close() {
  source_.reset();
  opened_ = false;
  openUrl_.clear();
  clock_ = 0;
}

void VideoPlayer::WaitUntilBuffered() {
  if (source_) source_->WaitUntilBuffered();
}

void VideoPlayer::Update() {
  if (!source_) return;
  if (std::string error = source_->TakeError(); !error.empty()) ReportError(error);
  if (!playing_) return;
  clock_ += world().time().unscaledDeltaTime;
  if (const VideoFrame* frame = source_->Take(clock_)) Show(*frame);
  // A video that does not loop (or cannot be read) stands on its last frame (or the poster).
  if (source_->finished()) playing_ = false;
}

void VideoPlayer::OnDestroy() { Stop(); }

void VideoPlayer::Show(const VideoFrame& frame) {
  auto* render = world().Get<RenderSystem>();
  if (!render || targetTexture.empty()) return;
  if (shownOn_ != targetTexture) ReleasePicture();
  if (render->pictures().SetPixels(targetTexture, frame.rgba.data(), frame.width, frame.height))
    shownOn_ = targetTexture;
}

void VideoPlayer::ReleasePicture() {
  if (shownOn_.empty()) return;
  if (auto* render = world().Get<RenderSystem>()) render->pictures().ClearPixels(shownOn_);
  shownOn_.clear();
}

void VideoPlayer::ReportError(const std::string& why) {
  log::Warning("video: cannot play \"" + openUrl_ + "\": " + why);
}

void RegisterVideoComponents(TypeRegistry& types) {
  types.Register<VideoPlayer>("VideoPlayer")
      .Field("url", &VideoPlayer::url)
      .Field("isLooping", &VideoPlayer::isLooping)
      .Field("targetTexture", &VideoPlayer::targetTexture)
      .Field("playOnAwake", &VideoPlayer::playOnAwake);
}

}  // namespace engine
