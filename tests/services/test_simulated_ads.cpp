// The simulated ad network on the virtual clock: its reports cross from its worker thread to the
// ad manager's queue, its fills and failures follow the settings records, and its test ads keep
// their countdowns and close rules.
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/asset_database.h"
#include "game/services/ads_settings.h"
#include "game/services/simulated_ad_network.h"
#include "services_fixture.h"

namespace services_test {
namespace {

namespace ads = TALIMOR::AdsSettings;
using Level = engine::log::Level;

// Every format fills at once, loads in 0.5 s and pays a little.
struct Records {
  ads::MediationSettings mediation;
  ads::DisplayAdSettings display;
  ads::FallbackAdSettings fallback;
  Records() {
    mediation.androidRewardedAdUnitID = "rw-1";
    mediation.androidInterstitialAdUnitID = "in-1";
    for (auto* f : {&mediation.interstitial, &mediation.rewarded, &display.banner, &display.appOpen,
                    &fallback.interstitial, &fallback.rewarded}) {
      f->loadLatency = 0.5f;
    }
    mediation.rewarded.revenue = 0.03;
    mediation.rewarded.duration = 10;
    mediation.rewarded.closeAfter = 3;
    mediation.interstitial.closeAfter = 5;
    display.banner.revenue = 0.0008;
    fallback.interstitial.fillRate = 0;  // the fallback stays out of the way unless a test wants it
    fallback.rewarded.fillRate = 0;
  }
};

class SimulatedAdsTest : public ServicesTest {
 protected:
  game::SimulatedAdNetwork& Install(const Records& r = Records()) {
    auto& n = world->AddService<game::SimulatedAdNetwork>(*world, r.mediation, r.display, r.fallback);
    world->Alias<game::AdProvider>(n);
    return n;
  }
  // The manager up and the first ads loaded.
  AdsManager* BringUp() {
    AdsManager* a = AdsManager::Instance();
    Bridge::Instance();
    Seconds(1);
    return a;
  }
  // Frame numbers of the trace lines of one kind with kind and what.
  std::vector<int64_t> FramesOf(const std::string& ev, const std::string& kind, const std::string& what) const {
    std::vector<int64_t> out;
    for (const auto& j : Events(ev))
      if (j["kind"] == kind && j["what"] == what) out.push_back(j["f"].get<int64_t>());
    return out;
  }
  std::vector<double> LogTimes(const std::string& text) const {
    std::vector<double> out;
    for (const auto& j : Events("log"))
      if (j["text"] == text) out.push_back(j["t"].get<double>());
    return out;
  }
};

// Records which thread each report came on.
class ThreadListener final : public game::AdListener {
 public:
  void OnAdsInitialized() override { Note("init"); }
  void OnAdLoaded(AdKind kind) override { Note(std::string("loaded:") + game::AdKindName(kind)); }
  void OnAdLoadFailed(AdKind kind, const std::string& e) override { Note(std::string("failed:") + game::AdKindName(kind) + ":" + e); }
  void OnAdShowFailed(AdKind kind, const std::string&) override { Note(std::string("showfailed:") + game::AdKindName(kind)); }
  void OnAdClosed(AdKind kind) override { Note(std::string("closed:") + game::AdKindName(kind)); }
  void OnUserEarnedReward() override { Note("reward"); }
  void OnAdRevenuePaid(AdKind kind, const game::AdRevenue&) override { Note(std::string("paid:") + game::AdKindName(kind)); }

  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(mutex);
    return std::exchange(seen, {});
  }
  std::mutex mutex;
  std::vector<std::string> seen;
  std::vector<std::thread::id> threads;

 private:
  void Note(std::string what) {
    std::lock_guard<std::mutex> lock(mutex);
    seen.push_back(std::move(what));
    threads.push_back(std::this_thread::get_id());
  }
};

TEST_F(SimulatedAdsTest, ReportsComeOnTheWorkerAndAreAllInOnceSettled) {
  auto& network = Install();
  ThreadListener listener;
  network.SetListener(&listener);
  network.Initialize();
  network.Load(AdKind::Rewarded);
  // The manager's order each frame: settle, run the queue, poll.
  auto frame = [&] {
    world->Step(1.0 / 60);
    network.Settle();
    auto seen = listener.Take();
    network.Poll();
    return seen;
  };
  EXPECT_TRUE(frame().empty());
  EXPECT_EQ(frame(), std::vector<std::string>{"init"});
  int frames = 2;
  std::vector<std::string> seen;
  while (seen.empty() && frames < 120) {
    seen = frame();
    ++frames;
  }
  EXPECT_EQ(seen, std::vector<std::string>{"loaded:rewarded"});
  EXPECT_NEAR(frames / 60.0, 0.5 + 2.0 / 60, 1.5 / 60);  // the latency, then one frame to arrive
  ASSERT_FALSE(listener.threads.empty());
  for (auto id : listener.threads) EXPECT_NE(id, std::this_thread::get_id());
  network.SetListener(nullptr);
}

struct WatchCase {
  const char* label;
  double closeAt;  // seconds after the show
  int rewards;
  bool early;
};

TEST_F(SimulatedAdsTest, ARewardedVideoRewardsOnceWhenWatchedToTheEndAndNeverWhenClosedEarly) {
  const WatchCase cases[] = {
      {"watched to the end", 11, 1, false},
      {"closed once the close button shows", 3.5, 0, true},
      {"closed just before the end", 9.9, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Restart();
    auto& network = Install();
    BringUp();
    int rewards = 0;
    std::thread::id rewardThread;
    Bridge::Instance()->ShowRewardedAd([&] {
      ++rewards;
      rewardThread = std::this_thread::get_id();
    });
    Frames(1);
    ASSERT_TRUE(network.showing());
    Seconds(c.closeAt);
    EXPECT_EQ(rewards, 0);  // earned or not, nothing is handed over while the ad is up
    EXPECT_TRUE(network.CloseAd());
    Frames(1);
    EXPECT_EQ(rewards, c.rewards);  // in the frame after the close
    Seconds(1);
    EXPECT_FALSE(network.showing());
    EXPECT_EQ(rewards, c.rewards);
    auto closes = Events("testad");
    ASSERT_FALSE(closes.empty());
    EXPECT_EQ(closes.back()["what"], "close");
    EXPECT_EQ(closes.back()["early"], c.early);
    EXPECT_EQ(LastAd("rewarded"), "close");
    if (c.rewards) {
      EXPECT_EQ(rewardThread, std::this_thread::get_id());
      // Earned at the end of the countdown, handed over as the ad closes: the manager runs
      // the reward, then the close, in one frame.
      auto earned = FramesOf("testad", "rewarded", "reward");
      auto ran = FramesOf("ad", "rewarded", "reward");
      ASSERT_EQ(earned.size(), 1u);
      ASSERT_EQ(ran.size(), 1u);
      EXPECT_LT(earned[0], FramesOf("testad", "rewarded", "close").at(0));
      EXPECT_EQ(FramesOf("ad", "rewarded", "close").at(0), ran[0]);
      EXPECT_EQ(AdTrace().back(), "rewarded:close");
    }
  }
}

TEST_F(SimulatedAdsTest, AFullScreenAdClosesOnlyOnceItsCloseButtonShows) {
  auto& network = Install();
  BringUp();
  Bridge::Instance()->ShowInterstitialAd(true);
  Frames(1);
  ASSERT_TRUE(network.showing());
  Seconds(4.9);
  EXPECT_FALSE(network.showing()->closable);
  EXPECT_TRUE(network.CloseAd());  // taken, but the ad stays
  Frames(1);
  EXPECT_TRUE(network.showing());
  Seconds(0.2);
  EXPECT_TRUE(network.showing()->closable);
  EXPECT_EQ(FramesOf("testad", "interstitial", "closable").size(), 1u);
  EXPECT_TRUE(network.CloseAd());
  EXPECT_FALSE(network.showing());
  EXPECT_FALSE(network.CloseAd());  // nothing up: the key goes on to the game
  Frames(1);
  EXPECT_EQ(LastAd("interstitial"), "close");
}

TEST_F(SimulatedAdsTest, NoFillOrNetworkErrorsAreRetriedWithGrowingDelays) {
  struct FailCase {
    float fillRate;
    float loadErrorRate;
    const char* error;
  };
  for (const auto& c : {FailCase{0, 0, "No fill"}, FailCase{1, 1, "Network error"}}) {
    SCOPED_TRACE(c.error);
    Restart();
    Records r;
    r.mediation.rewarded.fillRate = c.fillRate;
    r.mediation.rewarded.loadErrorRate = c.loadErrorRate;
    r.mediation.rewarded.loadLatency = 0;
    Install(r);
    AdsManager::Instance();
    RunUntilGameTime(200);
    auto loads = LogTimes("Load Rewarded Ad");
    const std::vector<double> gaps = {2, 4, 8, 16, 32, 64, 64};
    ASSERT_GE(loads.size(), gaps.size() + 1);
    // Each gap is the delay plus the frames a report takes to come back.
    for (size_t i = 0; i < gaps.size(); ++i) EXPECT_NEAR(loads[i + 1] - loads[i], gaps[i] + 2.0 / 60, 1.5 / 60) << i;
    EXPECT_EQ(LogTimes(std::string("OnRewardedAdLoadFailed: ") + c.error).size(), loads.size());
    EXPECT_FALSE(Bridge::Instance()->IsRewardedAdReady());
  }
}

TEST_F(SimulatedAdsTest, TheFallbackServesWhenTheMediationNetworkHasNothing) {
  Records r;
  r.mediation.rewarded.fillRate = 0;
  r.fallback.rewarded.fillRate = 1;
  r.fallback.network = "Backup";
  auto& network = Install(r);
  BringUp();
  ASSERT_TRUE(Bridge::Instance()->IsRewardedAdReady());
  int rewards = 0;
  Bridge::Instance()->ShowRewardedAd([&] { ++rewards; });
  Frames(1);
  ASSERT_TRUE(network.showing());
  EXPECT_EQ(network.showing()->network, "Backup");
  Seconds(16);
  network.CloseAd();
  Frames(2);
  EXPECT_EQ(rewards, 1);
  Seconds(1);  // the fallback loads its next one
  EXPECT_TRUE(Bridge::Instance()->IsRewardedAdReady());
}

TEST_F(SimulatedAdsTest, ShowsPayRevenueByTheRecords) {
  auto& analytics = InstallAnalytics(true);
  Install();
  BringUp();
  Bridge::Instance()->ShowRewardedAd([] {});
  Frames(3);
  ASSERT_EQ(analytics.events.size(), 1u);
  EXPECT_EQ(analytics.events[0].name, "ad_impression");
  EXPECT_EQ(analytics.events[0].params, R"({"ad_platform":"LocalAds","ad_source":"LocalAds Mediation",)"
                                        R"("ad_unit_name":"rw-1","ad_format":"REWARDED","value":0.03,"currency":"USD"})");
  EXPECT_EQ(LogCount("Track Banner Ad Revenue: 0.0008 - LocalAds Display"), 1);
}

TEST_F(SimulatedAdsTest, DestroyingTheNetworkWithReportsInFlightJoinsCleanly) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    Restart();
    Records r;
    for (auto* f : {&r.mediation.interstitial, &r.mediation.rewarded, &r.display.banner, &r.display.appOpen})
      f->loadLatency = 0;
    Install(r);
    AdsManager::Instance();
    // Initialised in the first frames, then every load due at the next poll: the world goes
    // while the worker still has those reports to deliver.
    Frames(2 + round % 3);
    EndWorld();
  }
}

// --- the settings records --------------------------------------------------------------------

struct RecordCase {
  const char* label;
  const char* text;
  const char* error;  // the one line, "" for none
};

TEST_F(SimulatedAdsTest, BadRecordValuesFallBackToTheirDefaultsWithOneLine) {
  const RecordCase cases[] = {
      {"good", R"({"sdkKey":"k","rewarded":{"fillRate":0.5,"duration":20}})", ""},
      {"rate above 1", R"({"rewarded":{"fillRate":2}})",
       "M: rewarded.fillRate must be a number from 0 to 1, not 2 (using 1)"},
      {"negative latency", R"({"interstitial":{"loadLatency":-1}})",
       "M: interstitial.loadLatency must be a number from 0 to 60, not -1 (using 1)"},
      {"text for a number", R"({"rewarded":{"duration":"long"}})",
       "M: rewarded.duration must be a number from 0 to 120, not \"long\" (using 15)"},
      {"a flag as text", R"({"showMediationDebugger":"yes"})",
       "M: showMediationDebugger must be true or false, not \"yes\" (using false)"},
      {"a number for an id", R"({"androidRewardedAdUnitID":7})",
       "M: androidRewardedAdUnitID must be a string, not 7 (using \"\")"},
      {"figures not an object", R"({"interstitial":[1]})", "M: interstitial must be an object of figures (defaults used)"},
      {"not JSON", "{fill", "M: not a settings record (every default used)"},
      {"not an object", "[]", "M: not a settings record (every default used)"},
  };
  const ads::MediationSettings defaults;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    logs.clear();
    ads::MediationSettings s = ads::ParseMediationSettings(c.text, "M");
    std::vector<std::string> errors;
    for (const auto& [level, text] : logs)
      if (level == Level::Error) errors.push_back(text);
    if (*c.error) {
      EXPECT_EQ(errors, std::vector<std::string>{c.error});
      EXPECT_EQ(s.rewarded.fillRate, defaults.rewarded.fillRate);
      EXPECT_EQ(s.rewarded.duration, defaults.rewarded.duration);
      EXPECT_EQ(s.interstitial.loadLatency, defaults.interstitial.loadLatency);
      EXPECT_EQ(s.showMediationDebugger, defaults.showMediationDebugger);
      EXPECT_EQ(s.androidRewardedAdUnitID, "");
    } else {
      EXPECT_TRUE(errors.empty());
      EXPECT_EQ(s.sdkKey, "k");
      EXPECT_EQ(s.rewarded.fillRate, 0.5f);
      EXPECT_EQ(s.rewarded.duration, 20);
    }
  }
}

TEST_F(SimulatedAdsTest, TheShippedRecordsReadWithoutErrors) {
  world->AddService<engine::AssetDatabase>(engine::AssetDatabase::DefaultRoots());
  const auto& m = ads::LoadMediationSettings();
  const auto& d = ads::LoadDisplayAdSettings();
  const auto& f = ads::LoadFallbackAdSettings();
  for (const auto& [level, text] : logs) EXPECT_NE(level, Level::Error) << text;
  EXPECT_EQ(m.sdkKey.size(), 86u);
  EXPECT_FALSE(m.androidRewardedAdUnitID.empty());
  EXPECT_FALSE(d.androidAppOpenAdUnitID.empty());
  EXPECT_FALSE(f.androidGameID.empty());
  EXPECT_GT(m.rewarded.duration, m.rewarded.closeAfter);
  // Read once: a second call is the cached record.
  EXPECT_EQ(&ads::LoadMediationSettings(), &m);

  // Without the asset, every default and one line.
  Restart();
  logs.clear();
  EXPECT_EQ(ads::LoadDisplayAdSettings().network, ads::DisplayAdSettings().network);
  EXPECT_EQ(LogCount("AdsSettings/DisplayAdSettings: no such settings record (every default used)", Level::Error), 1);
}

}  // namespace
}  // namespace services_test
