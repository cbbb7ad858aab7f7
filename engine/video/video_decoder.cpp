// The native decoder: libavformat finds the picture stream, libavcodec decodes it on this
// thread only, libswscale turns each picture into RGBA.
#if !defined(__EMSCRIPTEN__)

#include "engine/video/video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <mutex>

namespace engine {

namespace {

// Turns a library error code into readable text; the zeroed buffer keeps the string terminated.
std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Returns false so that bool functions can fail in one statement; Open ignores the result and
// returns null itself. A null `error` is allowed.
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

// Owns every library object of one decoder, along with the clock state that Next advances and
// Rewind resets. Since Open fills it step by step, any member may still be null when it is
// destroyed.
struct VideoDecoder::Impl {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  SwsContext* scaler = nullptr;
  int stream = -1;
  AVRational timeBase{1, 1};
  double nominalDuration = 1.0 / 30.0;
  double firstTime = NAN;   // the first picture's time stamp, which counts as 0
  double lastTime = 0;      // of the picture Next found last
  double lastDuration = 0;
  int64_t pictures = 0;     // found since the last rewind (for streams without time stamps)
  bool draining = false;    // the file is read to its end; the codec gives up what it holds

  ~Impl() {
    // Each of these calls accepts null, so an early return from Open cleans up whatever had been
    // made by then.
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }
};

VideoDecoder::VideoDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::string& path, std::string* error) {
  auto d = std::make_unique<Impl>();
  // The library's own chatter would bypass the game's log; its failures come back as codes.
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
  int rc = avformat_open_input(&d->format, path.c_str(), nullptr, nullptr);
  if (rc < 0) {
    Fail(error, AvError(rc));
    return nullptr;
  }
  if ((rc = avformat_find_stream_info(d->format, nullptr)) < 0) {
    Fail(error, "no stream information (" + AvError(rc) + ")");
    return nullptr;
  }
  const AVCodec* decoder = nullptr;
  // Picks the stream and its decoder together; a negative result is an error code, which tells a
  // missing decoder from a missing stream.
  d->stream = av_find_best_stream(d->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (d->stream < 0 || !decoder) {
    Fail(error, d->stream == AVERROR_DECODER_NOT_FOUND ? "no decoder for its picture stream" : "no picture stream");
    return nullptr;
  }
  // Only the picture stream is read: sound is never decoded, let alone played.
  for (unsigned i = 0; i < d->format->nb_streams; ++i)
    if (static_cast<int>(i) != d->stream) d->format->streams[i]->discard = AVDISCARD_ALL;
  AVStream* s = d->format->streams[d->stream];
  d->timeBase = s->time_base;
  AVRational rate = av_guess_frame_rate(d->format, s, nullptr);
  // The duration is the inverse of the rate: 25/1 pictures a second gives 1/25, or 0.04 s. An
  // unknown rate leaves the default of 1/30 s.
  if (rate.num > 0 && rate.den > 0) d->nominalDuration = av_q2d(av_inv_q(rate));
  d->codec = avcodec_alloc_context3(decoder);
  if (!d->codec || avcodec_parameters_to_context(d->codec, s->codecpar) < 0) {
    Fail(error, "cannot set up its decoder");
    return nullptr;
  }
  d->codec->thread_count = 1;  // our worker is the one thread; the codec starts none of its own
  if ((rc = avcodec_open2(d->codec, decoder, nullptr)) < 0) {
    Fail(error, "cannot open its decoder (" + AvError(rc) + ")");
    return nullptr;
  }
  d->packet = av_packet_alloc();
  d->frame = av_frame_alloc();
  if (!d->packet || !d->frame) {
    Fail(error, "out of memory");
    return nullptr;
  }
  // The constructor is private, so make_unique cannot reach it.
  return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(d)));
}

// Asks the codec for a picture first and reads the file only when it has none ready, since one
// packet need not yield exactly one picture. The picture stays in `d.frame` for Convert until the
// next call overwrites it.
VideoDecoder::Result VideoDecoder::Next(double* time, std::string* error) {
  Impl& d = *impl_;
  for (;;) {
    int rc = avcodec_receive_frame(d.codec, d.frame);
    if (rc == 0) {
      const int64_t pts = d.frame->best_effort_timestamp;
      // Stamps count in units of the time base: 2500 at 1/1000 is 2.5 s, and if the first picture
      // stood at 2.0 s this one gets 0.5. Without a stamp the picture count stands in: after three
      // pictures at 1/30 s, the next is at 0.1 s.
      double t = pts == AV_NOPTS_VALUE ? static_cast<double>(d.pictures) * d.nominalDuration
                                       : static_cast<double>(pts) * av_q2d(d.timeBase);
      if (std::isnan(d.firstTime)) d.firstTime = t;
      t -= d.firstTime;
      // Time stamps that stand still or go back are taken as one picture on.
      if (d.pictures > 0 && t <= d.lastTime) t = d.lastTime + d.nominalDuration;
      d.lastTime = t;
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(57, 30, 100)
      const int64_t duration = d.frame->duration;
#else
      const int64_t duration = d.frame->pkt_duration;
#endif
      // Zero or less means the stream gives no duration, so the nominal one is used.
      d.lastDuration = duration > 0 ? static_cast<double>(duration) * av_q2d(d.timeBase) : d.nominalDuration;
      ++d.pictures;
      if (time) *time = t;
      return Result::Frame;
    }
    if (rc == AVERROR_EOF) return Result::End;
    if (rc != AVERROR(EAGAIN)) {
      Fail(error, "cannot decode a picture (" + AvError(rc) + ")");
      return Result::Error;
    }
    if (d.draining) return Result::End;
    // The codec wants more: feed it the next packet of the picture stream.
    rc = av_read_frame(d.format, d.packet);
    if (rc == AVERROR_EOF) {
      // A null packet tells the codec that no more input follows. The loop then goes on receiving,
      // so pictures it held back for reordering still come out before End.
      d.draining = true;
      avcodec_send_packet(d.codec, nullptr);
      continue;
    }
    if (rc < 0) {
      Fail(error, "cannot read the file (" + AvError(rc) + ")");
      return Result::Error;
    }
    // Packets of other streams are dropped here, leaving `rc` as the successful read set it.
    if (d.packet->stream_index == d.stream) rc = avcodec_send_packet(d.codec, d.packet);
    // The packet must be released after every read, whether it was sent or not, or its data would
    // leak.
    av_packet_unref(d.packet);
    // A damaged packet does not end the video; the loop carries on with the next one.
    if (rc < 0 && rc != AVERROR(EAGAIN) && rc != AVERROR_INVALIDDATA) {
      Fail(error, "cannot decode a picture (" + AvError(rc) + ")");
      return Result::Error;
    }
  }
}

// Call it only after Next has returned Frame: it reads the picture and time that call left behind.
bool VideoDecoder::Convert(VideoFrame& out, std::string* error) {
  Impl& d = *impl_;
  const AVFrame* f = d.frame;
  if (f->width <= 0 || f->height <= 0) return Fail(error, "a picture without a size");
  // Reuses the scaler while size and pixel format stay the same and replaces it when they change
  // mid-stream. Source and target sizes are equal, so only the format is converted.
  d.scaler = sws_getCachedContext(d.scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width,
                                  f->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!d.scaler) return Fail(error, "cannot convert its pictures to RGBA");
  out.width = f->width;
  out.height = f->height;
  // Counted from the start of this pass; a looping caller adds its own offset.
  out.time = d.lastTime;
  out.rgba.resize(static_cast<size_t>(f->width) * static_cast<size_t>(f->height) * 4);
  uint8_t* planes[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
  // Rows are packed without padding: a picture 1920 wide takes 7680 bytes a row, matching the size
  // given to `rgba`.
  int pitches[4] = {f->width * 4, 0, 0, 0};
  if (sws_scale(d.scaler, f->data, f->linesize, 0, f->height, planes, pitches) != f->height)
    return Fail(error, "cannot convert its pictures to RGBA");
  return true;
}

bool VideoDecoder::Rewind(std::string* error) {
  Impl& d = *impl_;
  int rc = av_seek_frame(d.format, d.stream, 0, AVSEEK_FLAG_BACKWARD);
  // Second try when the stream refuses the first seek: any position in the file at or before 0
  // will do.
  if (rc < 0) rc = avformat_seek_file(d.format, -1, INT64_MIN, 0, 0, 0);
  if (rc < 0) return Fail(error, "cannot go back to its start (" + AvError(rc) + ")");
  // Drops pictures left from before the seek and ends draining; without it a codec that had
  // reached its end would keep reporting the end.
  avcodec_flush_buffers(d.codec);
  d.draining = false;
  // The next picture sets the zero point again, so each pass starts at 0.
  d.firstTime = NAN;
  d.lastTime = 0;
  d.pictures = 0;
  return true;
}

double VideoDecoder::frameDuration() const { return impl_->lastDuration > 0 ? impl_->lastDuration : impl_->nominalDuration; }

// Opens a decoder for this one picture and drops it on return. Next needs no time pointer, as
// Convert writes the time into `out`.
bool DecodeFirstFrame(const std::string& path, VideoFrame& out, std::string* error) {
  auto decoder = VideoDecoder::Open(path, error);
  if (!decoder) return false;
  switch (decoder->Next(nullptr, error)) {
    case VideoDecoder::Result::Frame:
      return decoder->Convert(out, error);
    case VideoDecoder::Result::End:
      return Fail(error, "no picture in it");
    case VideoDecoder::Result::Error:
      // Next has already filled in the reason.
      break;
  }
  return false;
}

}  // namespace engine

#endif
