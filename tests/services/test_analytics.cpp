/*
 * Runs the local analytics service against real folders and reads back what it wrote. The first
 * test reopens the JSON lines file after two runs, the second looks at the trace, and the third
 * makes the folder unusable and follows an event through Bridge instead. A service has to be
 * started with Start() before it takes events, so the tests check that call's result first.
 */
#include <fstream>
#include <string>
#include <vector>

#include "game/services/local_analytics.h"
#include "services_fixture.h"

namespace services_test {
namespace {

class LocalAnalyticsTest : public ServicesTest {
 protected:
  std::vector<nlohmann::json> FileLines(const std::filesystem::path& file) const {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    // json::parse throws on a line that is not whole JSON, a blank one included, so a torn or
    // badly escaped record fails the test here.
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
};

TEST_F(LocalAnalyticsTest, EventsBecomeJsonLinesAppendedAcrossRuns) {
  auto& analytics = game::InstallLocalAnalytics(*world, dir / "data");
  EXPECT_FALSE(analytics.IsReady());
  ASSERT_TRUE(analytics.Start());
  Seconds(2);
  analytics.LogEvent("LevelLoaded_07");
  // The quotes inside ad_source check escaping: written raw they would end the JSON string early.
  analytics.LogEvent("ad_impression", {{"ad_source", std::string("net \"x\"")}, {"value", 0.5}});

  // A second run on the same data folder adds to the file.
  engine::World secondRun(1);
  auto& again = game::InstallLocalAnalytics(secondRun, dir / "data");
  ASSERT_TRUE(again.Start());
  again.LogEvent("Hint_07");

  auto lines = FileLines(dir / "data" / game::LocalAnalytics::kFileName);
  // Two events from the first run plus one from the second; a file truncated on Start() would hold
  // only one.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["name"], "LevelLoaded_07");
  EXPECT_EQ(lines[0]["params"], nlohmann::json::object());
  // The time is the world's own: Seconds(2) passed before the first event.
  EXPECT_NEAR(lines[0]["t"].get<double>(), 2.0, 1e-9);
  EXPECT_EQ(lines[1]["params"]["ad_source"], "net \"x\"");
  EXPECT_EQ(lines[1]["params"]["value"], 0.5);
  EXPECT_EQ(lines[2]["name"], "Hint_07");
}

TEST_F(LocalAnalyticsTest, EveryEventThatReachesTheServiceIsTraced) {
  auto& analytics = game::InstallLocalAnalytics(*world, dir);
  ASSERT_TRUE(analytics.Start());
  analytics.LogEvent("ad_impression",
                     {{"ad_format", std::string("REWARDED")}, {"value", 1.0}, {"currency", std::string("USD")}});
  ASSERT_EQ(trace.size(), 1u);
  const std::string expected =
      R"("ev":"analytics","name":"ad_impression","params":{"ad_format":"REWARDED","value":1,"currency":"USD"})";
  EXPECT_NE(trace[0].find(expected), std::string::npos) << trace[0];
}

TEST_F(LocalAnalyticsTest, AnUnwritableFolderLeavesAnalyticsNotReadyAndEventsHeld) {
  std::filesystem::create_directories(dir);
  // A regular file cannot contain entries, so analytics.jsonl cannot be created below this path.
  std::ofstream(dir / "blocker") << "a file where the data folder should be";
  auto& analytics = game::InstallLocalAnalytics(*world, dir / "blocker");
  EXPECT_FALSE(analytics.Start());
  EXPECT_FALSE(analytics.IsReady());
  const std::string error = "Analytics: cannot write " + (dir / "blocker" / "analytics.jsonl").string();
  EXPECT_EQ(LogCount(error, engine::log::Level::Error), 1);

  Bridge* bridge = Bridge::Instance();
  bridge->SendEventLoadLevel(2);
  Frames(3);
  EXPECT_FALSE(bridge->IsAnalyticsReady());
  // The event stays in the bridge's queue, and nothing reaches the trace.
  EXPECT_EQ(bridge->LogEventAnalyticsOnMainThread.size(), 1u);
  EXPECT_TRUE(Events("analytics").empty());
}

}  // namespace
}  // namespace services_test
