#include "engine/video/video_player.h"

#include "engine/core/reflect.h"

namespace engine {

void VideoPlayer::Play() { playing_ = true; }
void VideoPlayer::Pause() { playing_ = false; }
void VideoPlayer::Stop() { playing_ = false; }

void RegisterVideoComponents(TypeRegistry& types) {
  types.Register<VideoPlayer>("VideoPlayer")
      .Field("url", &VideoPlayer::url)
      .Field("isLooping", &VideoPlayer::isLooping)
      .Field("targetTexture", &VideoPlayer::targetTexture);
}

}  // namespace engine
