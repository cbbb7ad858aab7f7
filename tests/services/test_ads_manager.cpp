/*
 * Drives the ad manager through the bridge in a headless world and checks what reaches the trace,
 * the log, the analytics recorder and the reward callbacks. Most tests install a scripted network,
 * whose mode decides whether ads fill and rewards come; those that need a network thread, failing
 * loads or revenue use the fake one and call its listener by hand. The network goes in before the
 * manager is brought up, and frames are then stepped so that queued work and timers run. Tables of
 * cases call Restart first, which gives each case a new world, an empty trace and an empty log;
 * pointers and references from the case before must not be used after it.
 */
#include <string>
#include <thread>
#include <vector>

#include "game/services/scripted_ad_provider.h"
#include "services_fixture.h"

namespace services_test {
namespace {

using Level = engine::log::Level;

class AdsTest : public ServicesTest {
 protected:
  // The manager created and its network started, with the first ads loaded.
  AdsManager* BringUp() {
    AdsManager* ads = AdsManager::Instance();
    Frames(4);
    return ads;
  }
  // Game time of the last `ad` line of this kind and what.
  double AdTime(const std::string& kind, const std::string& what) const {
    // -1 means no such line was traced. Callers assert that the result is at least 0 before adding
    // seconds to it, or they would count from a moment that never was.
    double t = -1;
    for (const auto& j : Events("ad"))
      if (j["kind"] == kind && j["what"] == what) t = j["t"].get<double>();
    return t;
  }
};

struct ModeCase {
  const char* mode;  // "" installs no network
  bool adsReady;
  int rewards;
  // The whole `ad` trace in order as "kind:what", so an extra, missing or swapped line fails the
  // case.
  std::vector<std::string> trace;
};

TEST_F(AdsTest, EachNetworkModeGivesItsAdTraceAndRewardsOnlyWhenWatched) {
  const std::vector<ModeCase> cases = {
      {"reward", true, 1,
       {"banner:request", "banner:show", "interstitial:request", "interstitial:show", "interstitial:close",
        "rewarded:request", "rewarded:show", "rewarded:reward", "rewarded:close"}},
      {"decline", true, 0,
       {"banner:request", "banner:show", "interstitial:request", "interstitial:show", "interstitial:close",
        "rewarded:request", "rewarded:show", "rewarded:close"}},
      {"nofill", true, 0,
       {"banner:request", "banner:nofill", "interstitial:request", "interstitial:nofill", "rewarded:request",
        "rewarded:nofill"}},
      {"", false, 0, {"interstitial:request", "interstitial:nofill", "rewarded:request", "rewarded:nofill"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("mode '") + c.mode + "'");
    Restart();
    ASSERT_TRUE(game::InstallAdProvider(c.mode));
    Bridge* bridge = Bridge::Instance();
    BringUp();
    EXPECT_EQ(bridge->IsAdsReady(), c.adsReady);
    // Passing true skips the pacing; only a few frames have run since the manager was created, so
    // a paced request would be dropped.
    bridge->ShowInterstitialAd(true);
    // Lets the interstitial close before the video is asked for, which fixes the order of their
    // lines in the trace.
    Frames(3);
    int rewards = 0;
    bridge->ShowRewardedAd([&] { ++rewards; });
    Seconds(1);
    EXPECT_EQ(rewards, c.rewards);
    EXPECT_EQ(AdTrace(), c.trace);
  }
}

TEST_F(AdsTest, ARewardFromTheNetworkThreadRunsTheCallbackOnceInTheNextFrame) {
  auto& network = InstallFakeAds();
  Bridge* bridge = Bridge::Instance();
  BringUp();
  ASSERT_TRUE(bridge->IsRewardedAdReady());
  int rewards = 0;
  std::thread::id rewardThread;
  bridge->ShowRewardedAd([&] {
    ++rewards;
    rewardThread = std::this_thread::get_id();
  });
  Frames(1);
  // The fake network only notes the show, so no reward comes until the test reports one.
  ASSERT_EQ(network.shows, (std::vector<AdKind>{AdKind::Rewarded}));

  // The join ends the network's call before the check below, so a count still at 0 shows that the
  // reward was queued and not run on that thread.
  std::thread([&] { network.listener->OnUserEarnedReward(); }).join();
  EXPECT_EQ(rewards, 0);
  Frames(1);
  EXPECT_EQ(rewards, 1);
  // A default thread id matches no running thread, so this also fails if the callback never ran.
  EXPECT_EQ(rewardThread, std::this_thread::get_id());
  EXPECT_EQ(LogCount("Rewarded ad received reward"), 1);

  // A stray second reward has no callback left to run.
  std::thread([&] { network.listener->OnUserEarnedReward(); }).join();
  Frames(2);
  EXPECT_EQ(rewards, 1);
}

TEST_F(AdsTest, ALaterRewardedRequestTakesOverThePendingReward) {
  ASSERT_TRUE(game::InstallAdProvider("reward"));
  Bridge* bridge = Bridge::Instance();
  BringUp();
  int first = 0, second = 0;
  bridge->ShowRewardedAd([&] { ++first; });
  // Asked for in the same frame, before the first video can reward: the callback of the later
  // request replaces the earlier one and is the only one to run.
  bridge->ShowRewardedAd([&] { ++second; });
  Seconds(1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

struct PacingCase {
  const char* label;
  float adDuration;
  bool ignoreAdDuration;
  double secondsAfterClose;
  const char* outcome;  // the request's last `ad` line
};

TEST_F(AdsTest, InterstitialsArePacedFromTheLastClose) {
  const PacingCase cases[] = {
      {"inside the interval", 30, false, 10, "drop"},
      {"at its end", 30, false, 30, "show"},
      {"well after", 30, false, 45, "show"},
      {"pacing ignored", 30, true, 10, "show"},
      {"no interval", 0, false, 0.5, "show"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Restart();
    ASSERT_TRUE(game::InstallAdProvider("reward"));
    Bridge* bridge = Bridge::Instance();
    AdsManager* ads = BringUp();
    ads->adDuration = c.adDuration;
    bridge->ShowInterstitialAd(true);
    Frames(3);
    double closed = AdTime("interstitial", "close");
    ASSERT_GE(closed, 0);
    // Stops on the first frame at or after the moment, so the 30 s case asks with the interval
    // just over and must get its ad.
    RunUntilGameTime(closed + c.secondsAfterClose);
    bridge->ShowInterstitialAd(c.ignoreAdDuration);
    // One frame and no more: the first ad was shown and closed within three, so a longer wait
    // could leave "close" as the last line instead of "show".
    Frames(1);
    EXPECT_EQ(LastAd("interstitial"), c.outcome);
  }
}

TEST_F(AdsTest, APausedGameDoesNotRunThePacingDown) {
  ASSERT_TRUE(game::InstallAdProvider("reward"));
  Bridge* bridge = Bridge::Instance();
  BringUp();  // the interval counts from the manager's creation
  world->SetTimeScale(0);
  // A minute of frames with game time standing still. If the pacing ran on real time, 60 s would
  // be past the interval and the request below would show an ad.
  Seconds(60);
  bridge->ShowInterstitialAd(false);
  Frames(1);
  EXPECT_EQ(LastAd("interstitial"), "drop");
  // Needed before RunUntilGameTime, which steps until game time arrives and would loop forever at
  // scale 0.
  world->SetTimeScale(1);
  RunUntilGameTime(30);
  bridge->ShowInterstitialAd(false);
  Frames(1);
  EXPECT_EQ(LastAd("interstitial"), "show");
}

TEST_F(AdsTest, FailedLoadsAreRetriedWithGrowingDelaysThatResetOnALoad) {
  auto& network = InstallFakeAds();
  network.failLoads = true;
  AdsManager* ads = BringUp();
  // The seven waits below add up to 190 s, so 200 s leaves room for all eight loads, each of which
  // may come up to a frame late.
  RunUntilGameTime(200);
  for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded}) {
    SCOPED_TRACE(game::AdKindName(kind));
    auto times = network.LoadTimes(kind);
    // The wait doubles from 2 s and stays at 64 s once it gets there.
    const std::vector<double> gaps = {2, 4, 8, 16, 32, 64, 64};
    ASSERT_GE(times.size(), gaps.size() + 1);
    for (size_t i = 0; i < gaps.size(); ++i) EXPECT_NEAR(times[i + 1] - times[i], gaps[i], 1.0 / 60 + 1e-6) << i;
  }
  EXPECT_EQ(LogCount("OnInterstitialAdLoadFailed: No fill"),
            static_cast<int>(network.LoadTimes(AdKind::Interstitial).size()));

  network.failLoads = false;
  // Longer than the longest wait of 64 s, so a retry that now succeeds falls inside it whatever
  // the timer had left.
  RunUntilGameTime(world->time().time + 65);
  EXPECT_EQ(ads->retryInterstitialAttempt, 0);
  // The next failure starts again from 2 s.
  network.failLoads = true;
  // Closing an ad makes the manager load the next, which fails at once. Its retry is due after 2 s
  // and the one after that 4 s later, so the 3 s run below ends with just the failed load and its
  // first retry as the last two times.
  network.listener->OnAdClosed(AdKind::Interstitial);
  RunUntilGameTime(world->time().time + 3);
  auto times = network.LoadTimes(AdKind::Interstitial);
  EXPECT_NEAR(times.back() - times[times.size() - 2], 2, 1.0 / 60 + 1e-6);
}

TEST_F(AdsTest, AnAppOpenAdExpiresFourHoursAfterLoading) {
  struct ExpiryCase {
    double hours;
    const char* outcome;
  };
  // 3.9 h and 4.1 h lie on either side of the four-hour limit.
  for (const auto& c : {ExpiryCase{3.9, "show"}, ExpiryCase{4.1, "nofill"}}) {
    SCOPED_TRACE(c.hours);
    Restart();
    ASSERT_TRUE(game::InstallAdProvider("reward"));
    Bridge* bridge = Bridge::Instance();
    BringUp();
    world->SetTimeScale(0);  // real time only: no fixed steps to run
    const double until = world->time().unscaledTime + c.hours * 3600;
    while (world->time().unscaledTime < until) world->Step(engine::Time::kMaxDelta);
    // Bring-up has already logged a load, so the expired case is checked against this count: the
    // refused request itself must start exactly one more.
    int loadsBefore = LogCount("Loading the app open ad.");
    bridge->ShowAppOpenAd(true);
    EXPECT_EQ(LastAd("appopen"), c.outcome);
    if (std::string(c.outcome) == "nofill") {
      EXPECT_EQ(LogCount("AppOpen ad is not ready yet.", Level::Error), 1);
      EXPECT_EQ(LogCount("Loading the app open ad."), loadsBefore + 1);
      Frames(2);  // the fresh one loads
      bridge->ShowAppOpenAd(true);
      EXPECT_EQ(LastAd("appopen"), "show");
    }
  }
}

TEST_F(AdsTest, ComingBackToTheAppShowsAnAppOpenAdOnlyPastThePacing) {
  struct ReturnCase {
    AdsManager::AppState state;
    double secondsAfterRewarded;
    const char* outcome;  // "" : no app-open request at all
  };
  const ReturnCase cases[] = {
      {AdsManager::AppState::Foreground, 10, "drop"},
      {AdsManager::AppState::Foreground, 30, "show"},
      {AdsManager::AppState::Background, 60, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secondsAfterRewarded);
    Restart();
    ASSERT_TRUE(game::InstallAdProvider("decline"));
    Bridge* bridge = Bridge::Instance();
    AdsManager* ads = BringUp();
    // The rewarded video restarts the pacing, and the waits of the cases count from its show line.
    bridge->ShowRewardedAd([] {});
    Frames(1);
    double shown = AdTime("rewarded", "show");
    ASSERT_GE(shown, 0);
    RunUntilGameTime(shown + c.secondsAfterRewarded);
    ads->OnAppStateChanged(c.state);
    Frames(1);
    // LastAd gives an empty string when no line of the kind exists. The Background case waits 60
    // s, well past the pacing, so its silence comes from the state alone.
    EXPECT_EQ(LastAd("appopen"), c.outcome);
  }
}

TEST_F(AdsTest, RevenueGoesToAnalyticsForVideosAndToAttributionForTheDisplayNetwork) {
  struct RevenueCase {
    AdKind kind;
    const char* params;  // "" : no event, but the attribution line
    const char* attribution;
  };
  // Compared as text with what the recorder encoded, so key order and spacing count. The network
  // reports just the source, unit, format and value; the platform and currency are added on the
  // way.
  const char* impression = R"({"ad_platform":"LocalAds","ad_source":"net","ad_unit_name":"unit-1",)"
                           R"("ad_format":"FMT","value":0.25,"currency":"USD"})";
  const RevenueCase cases[] = {
      {AdKind::Rewarded, impression, ""},
      {AdKind::Interstitial, impression, ""},
      {AdKind::Banner, "", "Track Banner Ad Revenue: 0.25 - net"},
      {AdKind::AppOpen, "", "Track App Open Ad Revenue: 0.25 - net"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(game::AdKindName(c.kind));
    Restart();
    auto& network = InstallFakeAds();
    auto& analytics = InstallAnalytics(true);
    BringUp();
    // Reported from another thread, as a network would; the frames after the join carry it to the
    // game's thread.
    std::thread([&] { network.listener->OnAdRevenuePaid(c.kind, {"net", "unit-1", "FMT", 0.25}); }).join();
    Frames(2);
    auto lines = Events("analytics");
    if (!*c.params) {
      EXPECT_TRUE(lines.empty());
      EXPECT_EQ(LogCount(c.attribution), 1);
      continue;
    }
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].name, "ad_impression");
    EXPECT_EQ(analytics.events[0].params, c.params);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["params"], nlohmann::json::parse(c.params));
  }
}

TEST_F(AdsTest, TheBannerIsShownAndHiddenOnlyOnceItExists) {
  for (const char* mode : {"reward", ""}) {
    SCOPED_TRACE(std::string("mode '") + mode + "'");
    Restart();
    ASSERT_TRUE(game::InstallAdProvider(mode));
    Bridge* bridge = Bridge::Instance();
    BringUp();
    // Hidden first and shown after, so that the banner ends up visible for the check on the
    // scripted network.
    bridge->HideBannerAd();
    Frames(1);
    bridge->ShowBannerAd();
    Frames(1);
    bool exists = *mode != '\0';
    EXPECT_EQ(LogCount("Hiding banner view."), exists ? 1 : 0);
    // The banner already came up during bring-up without this log line, so the one counted here
    // belongs to the explicit call.
    EXPECT_EQ(LogCount("Showing banner view."), exists ? 1 : 0);
    if (auto* scripted = world->Get<game::ScriptedAdProvider>()) {
      EXPECT_TRUE(scripted->bannerVisible());
    }
  }
}

TEST_F(AdsTest, TheRunnerModesAreTheOnlyOnesAccepted) {
  struct ParseCase {
    const char* text;
    bool ok;
  };
  // The match is exact, so "Reward" with a capital fails. No network is asked for with an empty
  // string, as in the tests above, and not with "none".
  for (const auto& c : {ParseCase{"reward", true}, ParseCase{"decline", true}, ParseCase{"nofill", true},
                        ParseCase{"Reward", false}, ParseCase{"none", false}}) {
    SCOPED_TRACE(c.text);
    Restart();
    EXPECT_EQ(game::ParseScriptedAdMode(c.text).has_value(), c.ok);
    EXPECT_EQ(game::InstallAdProvider(c.text), c.ok);
    EXPECT_EQ(world->Get<game::AdProvider>() != nullptr, c.ok);
    // Both calls above got the same text, yet a bad mode is logged once, so only one of the two
    // may report it.
    EXPECT_EQ(LogCount(std::string("ads: unknown mode '") + c.text + "' (simulated, reward, decline or nofill)", Level::Error),
              c.ok ? 0 : 1);
  }
}

}  // namespace
}  // namespace services_test
