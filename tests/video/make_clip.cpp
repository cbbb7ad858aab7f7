// Writes the sandbox's sample clip: make_test_clip OUT.mp4 (assets/Sandbox/Video/colours.mp4), in
// H.264 so that the browser build's video element plays it as the native decoder does.
#include <cstdio>
#include <string>

#include "tests/video/clip_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_test_clip OUT.mp4\n");
    return 2;
  }
  video_test::ClipSpec spec;
  const video_test::Colour cycle[] = {{230, 70, 60}, {240, 180, 50}, {80, 180, 90}, {60, 130, 220}, {150, 90, 200}};
  for (int i = 0; i < 20; ++i) spec.pictures.push_back(cycle[i / 4]);
  spec.fps = 8;
  spec.width = 160;
  spec.height = 90;
  spec.slidingSquare = true;
  spec.h264 = true;  // the browser build plays it through the page's video element
  std::string error;
  if (!video_test::WriteClip(argv[1], spec, &error)) {
    std::fprintf(stderr, "make_test_clip: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
