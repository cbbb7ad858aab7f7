// The game's first frame is the loading screen over the hidden game: drawn with the software
// shortcuts it skips what the loading screen hides, and must still show the very same pixels as
// the frame drawn the general way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/game_host.h"
#include "engine/core/log.h"
#include "engine/render/picture_library.h"
#include "engine/render/render_system.h"

namespace {

namespace fs = std::filesystem;

struct FirstFrame {
  engine::Image pixels;
  int rasters = 0;
};

// The first frame of the game at the size of a small window (where the loading screen's
// backdrop rasterises with a cut last row).
FirstFrame DrawFirstFrame(const fs::path& dataDir, bool shortcuts) {
  app::Options o;
  o.headless = true;
  o.width = 387;
  o.height = 688;
  o.dataDir = dataDir.string();
  app::GameHost host(o);
  std::string error;
  EXPECT_TRUE(host.Start(true, error)) << error;
  auto* render = host.world().Get<engine::RenderSystem>();
  FirstFrame f;
  if (!render) return f;
  render->SetSoftwareShortcuts(shortcuts);
  host.Step(1.0 / 60);
  render->RenderFrame();
  EXPECT_TRUE(render->ReadPixels(f.pixels));
  f.rasters = render->pictures().rasterCount();
  host.Finish();
  return f;
}

TEST(FirstFrame, SkippingWhatTheLoadingScreenHidesChangesNoPixel) {
  engine::log::SetEcho(false);
  const fs::path dir = fs::temp_directory_path() / ("lr_first_frame_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const FirstFrame fast = DrawFirstFrame(dir / "fast", true);
  const FirstFrame general = DrawFirstFrame(dir / "general", false);
  fs::remove_all(dir);
  ASSERT_EQ(fast.pixels.width, 387);
  ASSERT_EQ(general.pixels.width, 387);
  ASSERT_EQ(fast.pixels.height, general.pixels.height);
  EXPECT_LT(fast.rasters, general.rasters) << "the hidden play backdrop was rasterised all the same";
  int off = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < fast.pixels.height; ++y)
    for (int x = 0; x < fast.pixels.width; ++x) {
      const engine::Rgba8 a = fast.pixels.At(x, y), b = general.pixels.At(x, y);
      if ((a.r != b.r || a.g != b.g || a.b != b.b) && off++ == 0) firstX = x, firstY = y;
    }
  EXPECT_EQ(off, 0) << "first at (" << firstX << "," << firstY << ")";
}

}  // namespace
