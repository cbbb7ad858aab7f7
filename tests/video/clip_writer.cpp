#include "tests/video/clip_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <memory>

namespace video_test {

namespace {

struct Writer {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  AVStream* stream = nullptr;
  bool opened = false;
  ~Writer() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (format && opened) avio_closep(&format->pb);
    avformat_free_context(format);
  }
  // Sends `f` (null: flush) and writes every packet the encoder gives back.
  bool Encode(AVFrame* f) {
    if (avcodec_send_frame(codec, f) < 0) return false;
    for (;;) {
      int rc = avcodec_receive_packet(codec, packet);
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
      if (rc < 0) return false;
      // Every picture lasts one tick: the muxer would give the last one no time at all, and the
      // reader's edit list would then leave it out.
      packet->duration = 1;
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(format, packet) < 0) return false;
    }
  }
};

// Studio-range BT.601, as the decoder's conversion expects it.
uint8_t Clamp(double v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v + 0.5); }

}  // namespace

bool WriteClip(const std::string& path, const ClipRecipe& clip, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  Writer w;
  if (avformat_alloc_output_context2(&w.format, nullptr, "mp4", path.c_str()) < 0 || !w.format)
    return fail("no mp4 muxer");
  const AVCodec* encoder = clip.h264 ? avcodec_find_encoder_by_name("libx264") : avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!encoder) return fail(clip.h264 ? "no H.264 encoder" : "no MPEG-4 encoder");
  w.stream = avformat_new_stream(w.format, nullptr);
  w.codec = avcodec_alloc_context3(encoder);
  if (!w.stream || !w.codec) return fail("out of memory");
  w.codec->width = clip.width;
  w.codec->height = clip.height;
  w.codec->pix_fmt = AV_PIX_FMT_YUV420P;
  w.codec->time_base = AVRational{1, clip.fps};
  w.codec->framerate = AVRational{clip.fps, 1};
  w.codec->gop_size = 1;  // every picture a key picture: tiny clips, exact colours
  w.codec->bit_rate = 400000;
  w.codec->thread_count = 1;
  if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  if (clip.h264) {
    // The profile every browser decodes; one thread, so the same clip comes out byte for byte.
    av_dict_set(&options, "profile", "baseline", 0);
    av_dict_set(&options, "preset", "veryfast", 0);
  }
  const int opened = avcodec_open2(w.codec, encoder, &options);
  av_dict_free(&options);
  if (opened < 0) return fail("cannot open the encoder");
  if (avcodec_parameters_from_context(w.stream->codecpar, w.codec) < 0) return fail("cannot copy the parameters");
  w.stream->time_base = w.codec->time_base;
  if (avio_open(&w.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return fail("cannot write " + path);
  w.opened = true;
  if (avformat_write_header(w.format, nullptr) < 0) return fail("cannot write the header");
  w.frame = av_frame_alloc();
  w.packet = av_packet_alloc();
  if (!w.frame || !w.packet) return fail("out of memory");
  w.frame->format = AV_PIX_FMT_YUV420P;
  w.frame->width = clip.width;
  w.frame->height = clip.height;
  if (av_frame_get_buffer(w.frame, 0) < 0) return fail("out of memory");
  for (size_t i = 0; i < clip.pictures.size(); ++i) {
    if (av_frame_make_writable(w.frame) < 0) return fail("frame not writable");
    const Colour c = clip.pictures[i];
    const double y = 16 + 0.257 * c.r + 0.504 * c.g + 0.098 * c.b;
    const double u = 128 - 0.148 * c.r - 0.291 * c.g + 0.439 * c.b;
    const double v = 128 + 0.439 * c.r - 0.368 * c.g - 0.071 * c.b;
    const uint8_t planes[3] = {Clamp(y), Clamp(u), Clamp(v)};
    for (int p = 0; p < 3; ++p) {
      const int rows = p == 0 ? clip.height : (clip.height + 1) / 2;
      for (int row = 0; row < rows; ++row)
        std::fill_n(w.frame->data[p] + row * w.frame->linesize[p], w.frame->linesize[p], planes[p]);
    }
    if (clip.slidingSquare) {
      // Even sides and places, so the half-size colour planes need no touching: white has
      // neutral colour, as the grey background of a solid picture does not.
      const int side = (clip.height / 3) & ~1;
      const int span = clip.width - side;
      const int x = static_cast<int>(static_cast<size_t>(span) * i / std::max<size_t>(1, clip.pictures.size() - 1)) & ~1;
      const int top = ((clip.height - side) / 2) & ~1;
      for (int row = top; row < top + side; ++row) std::fill_n(w.frame->data[0] + row * w.frame->linesize[0] + x, side, 235);
      for (int p = 1; p < 3; ++p)
        for (int row = top / 2; row < (top + side) / 2; ++row)
          std::fill_n(w.frame->data[p] + row * w.frame->linesize[p] + x / 2, side / 2, 128);
    }
    w.frame->pts = static_cast<int64_t>(i);
    if (!w.Encode(w.frame)) return fail("cannot encode picture " + std::to_string(i));
  }
  if (!w.Encode(nullptr) || av_write_trailer(w.format) < 0) return fail("cannot finish the file");
  return true;
}

}  // namespace video_test
