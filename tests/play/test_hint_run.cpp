#include <string>
#include <vector>

#include "tests/support/level_run.h"

namespace {

// The shipped levels, played headless.
class HintRun : public level_run::LevelRunTest {};

int Count(const std::vector<level_run::json>& lines, const std::string& ev, const std::string& what) {
  int n = 0;
  for (const auto& l : lines) n += l["ev"] == ev && l.value("what", "") == what;
  return n;
}

TEST_F(HintRun, AWatchedVideoReplaysTheLevelInHintModeWithoutANewLoadEvent) {
  app::Options o = Base(12);
  o.ads = "reward";
  o.seconds = 16;
  const auto lines = level_run::Parse(RunText(o, {{{"at", 12.0}, {"do", "click"}, {"target", "btnHint"}}}));
  EXPECT_EQ(Count(lines, "level", "load"), 2);  // the first load and the hint reload
  int loadEvents = 0, hintEvents = 0;
  for (const auto& l : lines) {
    const std::string s = l.dump();
    loadEvents += s.find("LevelLoaded_12") != std::string::npos && l["ev"] == "analytics";
    hintEvents += s.find("Hint_12") != std::string::npos && l["ev"] == "analytics";
  }
  EXPECT_EQ(loadEvents, 1);
  EXPECT_EQ(hintEvents, 1);
  // The reloaded level shows its first step (the hand taps) and asks for no interstitial.
  int loads = 0, interstitials = 0;
  bool tapped = false;
  for (const auto& l : lines) {
    loads += l["ev"] == "level" && l.value("what", "") == "load";
    interstitials += loads == 2 && l["ev"] == "ad" && l.value("kind", "") == "interstitial";
    tapped = tapped || (loads == 2 && l["ev"] == "anim" && l["name"] == "click" &&
                        l.value("obj", "").find("handTutorial") != std::string::npos);
  }
  EXPECT_TRUE(tapped);
  EXPECT_EQ(interstitials, 0);
}


// A tap that lands and lifts within one frame (a quick mouse click) on the hint button is the
// button's alone: no hand is taken by it, and the replay still shows its first step.
TEST_F(HintRun, AOneFrameTapOnTheHintButtonTakesNoHand) {
  app::Options o = Base(12);
  o.ads = "reward";
  o.seconds = 14;
  // The hint button's centre on the 180x320 surface (65, 85 on a 540x960 one), y up.
  const level_run::json down = {{"at", 12.0}, {"do", "down"}, {"x", 21.7}, {"y", 28.3}, {"space", "screen"}};
  level_run::json up = down;
  up["do"] = "up";
  const auto lines = level_run::Parse(RunText(o, {down, up}));
  bool grabbed = false, tapped = false;
  int loads = 0;
  for (const auto& l : lines) {
    loads += l["ev"] == "level" && l.value("what", "") == "load";
    grabbed = grabbed || (l["ev"] == "sound" && l["name"] == "sfx_tay_co_gian");
    tapped = tapped || (loads == 2 && l["ev"] == "anim" && l["name"] == "click" &&
                        l.value("obj", "").find("handTutorial") != std::string::npos);
  }
  EXPECT_EQ(loads, 2) << "the tap did not reach the hint button";
  EXPECT_FALSE(grabbed);
  EXPECT_TRUE(tapped);
}

}  // namespace

namespace {

TEST_F(HintRun, LevelOneStartsWithTheFirstPathAndNoVideo) {
  app::Options o = Base(1);
  o.ads = "reward";
  o.seconds = 11;
  const auto lines = level_run::Parse(RunText(o, level_run::json::array()));
  double loadedAt = -1, clickAt = -1;
  bool video = false;
  for (const auto& l : lines) {
    if (l["ev"] == "level" && l.value("what", "") == "load" && loadedAt < 0) loadedAt = l["t"];
    if (l["ev"] == "anim" && l.value("obj", "").find("handTutorial") != std::string::npos && l["name"] == "click")
      clickAt = l["t"];
    video = video || (l["ev"] == "ad" && l.value("kind", "") == "rewarded");
  }
  ASSERT_GE(loadedAt, 0);
  ASSERT_GE(clickAt, 0) << "the tutorial hand never tapped";
  EXPECT_NEAR(clickAt - loadedAt, 0.3, 0.05);  // 0.2 s to the first step, 0.1 s to the hand
  EXPECT_FALSE(video);
}

}  // namespace
