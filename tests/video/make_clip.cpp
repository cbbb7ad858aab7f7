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
  video_test::ClipRecipe clip;
  const video_test::Colour cycle[] = {{230, 70, 60}, {240, 180, 50}, {80, 180, 90}, {60, 130, 220}, {150, 90, 200}};
  for (int i = 0; i < 20; ++i) clip.pictures.push_back(cycle[i / 4]);
  clip.fps = 8;
  clip.width = 160;
  clip.height = 90;
  clip.slidingSquare = true;
  clip.h264 = true;  // the browser build plays it through the page's video element
  std::string error;
  if (!video_test::WriteClip(argv[1], clip, &error)) {
    std::fprintf(stderr, "make_test_clip: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
