// A window that is away (minimised, out of focus) holds play and sound; both go on when it is back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/game_host.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"

namespace {

namespace fs = std::filesystem;

TEST(Suspend, TheWorldAndTheMusicStandStillUntilTheWindowIsBack) {
  engine::log::SetEcho(false);
  fs::path dir = fs::temp_directory_path() / ("lr_suspend_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  app::Options o;
  o.headless = true;
  o.dataDir = (dir / "data").string();
  {
    app::GameHost host(o);
    std::string error;
    ASSERT_TRUE(host.Start(true, error)) << error;
    engine::World& world = host.world();
    auto* audio = world.Get<engine::Audio>();
    ASSERT_NE(audio, nullptr);
    auto musicPosition = [audio] {
      for (const auto& v : audio->voices())
        if (v.music) return v.position;
      return -1.0;
    };
    // Play's tune starts when the start-up loading bar hands over, about 10 s in.
    for (int i = 0; i < 720 && musicPosition() < 0.2; ++i) host.Step(1.0 / 60);
    ASSERT_GE(musicPosition(), 0.2) << "no music is playing";
    const double time = world.time().time, music = musicPosition();
    const auto frames = world.time().frameCount;

    host.SetSuspended(true);
    for (int i = 0; i < 120; ++i) host.Step(1.0 / 60);
    EXPECT_EQ(world.time().time, time);
    EXPECT_EQ(world.time().frameCount, frames);
    EXPECT_TRUE(audio->suspended());
    EXPECT_EQ(musicPosition(), music);

    host.SetSuspended(false);
    for (int i = 0; i < 6; ++i) host.Step(1.0 / 60);
    EXPECT_FALSE(audio->suspended());
    EXPECT_NEAR(world.time().time, time + 0.1, 1e-6);
    EXPECT_NEAR(musicPosition(), music + 0.1, 1e-4);
    host.Finish();
  }
  fs::remove_all(dir);
}

}  // namespace
