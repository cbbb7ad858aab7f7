// The headless runner end to end: a fresh install, a second run on the same data, bad scripts.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/options.h"
#include "app/runner.h"
#include "engine/core/log.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own, so a run starts with no stored values unless an earlier run
// in the same test left them.
class HeadlessRun : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetEcho(false);
    // The process id and the test name together keep test processes running side by side out of
    // each other's files.
    dir = fs::temp_directory_path() / ("lr_run_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Every call names the same data folder and trace file, so two runs within one test share their
  // stored values.
  app::Options Base() {
    app::Options o;
    o.headless = true;
    o.dataDir = (dir / "data").string();
    o.traceFile = (dir / "trace.jsonl").string();
    o.seconds = 1;
    return o;
  }
  // A trace that can't be opened gives an empty list, not an error; check for that before calling
  // back() on the result.
  std::vector<std::string> TraceLines() {
    std::ifstream in(dir / "trace.jsonl");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  fs::path dir;
};

bool Contains(const std::vector<std::string>& lines, const std::string& fragment) {
  for (const auto& l : lines)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

TEST_F(HeadlessRun, FreshInstallEndsWithTheStartStateAndStoresVibrate) {
  ASSERT_EQ(app::RunHeadless(Base()), 0);
  auto lines = TraceLines();
  // back() on an empty vector is undefined, so the test has to stop here when nothing was traced.
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(Contains(lines, "\"ev\":\"store\",\"key\":\"VibrateKey\",\"value\":1"));
  const std::string& last = lines.back();
  // Fragments are looked for one at a time, so the order of the fields in the line doesn't matter.
  EXPECT_NE(last.find("\"ev\":\"state\""), std::string::npos) << last;
  EXPECT_NE(last.find("\"CurrentLevel\":1"), std::string::npos) << last;
  EXPECT_NE(last.find("\"BiggestPlayLevel\":1"), std::string::npos) << last;
  EXPECT_NE(last.find("\"Coin\":0"), std::string::npos) << last;
  EXPECT_NE(last.find("\"f\":60,"), std::string::npos) << last;  // one second on the virtual clock
}

TEST_F(HeadlessRun, ASecondRunReadsTheStoredValues) {
  auto o = Base();
  o.level = 12;
  ASSERT_EQ(app::RunHeadless(o), 0);
  // Were level 12 passed again, the last line would show 12 even if nothing had been stored.
  o.level.reset();
  ASSERT_EQ(app::RunHeadless(o), 0);
  auto lines = TraceLines();
  EXPECT_NE(lines.back().find("\"BiggestPlayLevel\":12"), std::string::npos) << lines.back();
  EXPECT_NE(lines.back().find("\"CurrentLevel\":12"), std::string::npos) << lines.back();
}

TEST_F(HeadlessRun, BadScriptsExitWithTwo) {
  const char* scripts[] = {R"({"actions":[{"at":0.1,"do":"fly"}]})", "{not json"};
  for (const char* text : scripts) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // run opens it, and the second script replaces the first.
    std::ofstream(dir / "s.json") << text;
    auto o = Base();
    o.scriptFile = (dir / "s.json").string();
    EXPECT_EQ(app::RunHeadless(o), 2) << text;
  }
  auto o = Base();
  o.scriptFile = (dir / "missing.json").string();
  EXPECT_EQ(app::RunHeadless(o), 2);
}

// The script is well formed and its target merely matches nothing, unlike the scripts above that
// can't be read.
TEST_F(HeadlessRun, AClickOnNothingEndsTheRunWithTwo) {
  std::ofstream(dir / "s.json") << R"({"actions":[{"at":0.2,"do":"click","target":"NoSuchButton"}]})";
  auto o = Base();
  o.scriptFile = (dir / "s.json").string();
  EXPECT_EQ(app::RunHeadless(o), 2);
}

TEST_F(HeadlessRun, QuitEndsTheRunEarly) {
  std::ofstream(dir / "s.json") << R"({"actions":[{"at":0.5,"do":"quit"}]})";
  auto o = Base();
  o.seconds = 30;
  o.scriptFile = (dir / "s.json").string();
  ASSERT_EQ(app::RunHeadless(o), 0);
  auto lines = TraceLines();
  // The quit at 0.5 s falls at frame 30 of 60 a second, and the last line carries frame 31; the
  // full 30 s would have reached 1800.
  EXPECT_NE(lines.back().find("\"f\":31,"), std::string::npos) << lines.back();
}

TEST_F(HeadlessRun, TheSandboxRunsAndItsScreenshotIsAPicture) {
  auto o = Base();
  o.traceFile.clear();
  o.sandbox = "figure";
  // Long enough to take in both the tap at 1.0 s and the screenshot at 2.5 s.
  o.seconds = 3;
  o.screenshots.push_back({(dir / "s.png").string(), 2.5});
  std::ofstream(dir / "tap.json") << R"({"actions":[{"at":1.0,"do":"click","target":"btnBurst"}]})";
  o.scriptFile = (dir / "tap.json").string();
  ASSERT_EQ(app::RunHeadless(o), 0);
  ASSERT_TRUE(fs::exists(dir / "s.png"));
  EXPECT_GT(fs::file_size(dir / "s.png"), 20000u);  // a drawn scene, not a blank frame
  o.sandbox = "no_such_sandbox";
  EXPECT_EQ(app::RunHeadless(o), 2);
}

TEST_F(HeadlessRun, TheVideoSandboxShowsItsClipsFirstFrame) {
  auto o = Base();
  o.sandbox = "video";
  o.screenshots.push_back({(dir / "v.png").string(), 0.5});
  ASSERT_EQ(app::RunHeadless(o), 0);
  for (const auto& line : TraceLines()) EXPECT_EQ(line.find("video:"), std::string::npos) << line;
  SDL_Surface* shot = IMG_Load((dir / "v.png").string().c_str());
  ASSERT_TRUE(shot);
  // RGBA32 puts the bytes in the order red, green, blue, alpha on any machine, which the px
  // indexes below rely on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(shot);
  ASSERT_TRUE(rgba);
  // The middle of the video's image, 40 px above the middle of the 540 x 960 frame: the clip's
  // first picture is coral there (the poster is a dark blue-grey).
  const auto* px = static_cast<const uint8_t*>(rgba->pixels) + 440 * rgba->pitch + 270 * 4;
  // The sample is row 960 / 2 - 40 = 440, column 540 / 2 = 270, at 4 bytes a pixel; the tolerance
  // lets red lie from 218 to 242.
  EXPECT_NEAR(px[0], 230, 12);
  EXPECT_NEAR(px[1], 70, 12);
  EXPECT_NEAR(px[2], 60, 12);
  SDL_FreeSurface(rgba);
}

}  // namespace
