/*
 * Tests Bridge, the single object through which game code reaches ads, analytics, links and cross
 * promotion. Analytics events and work from other threads are queued by the call and drained on a
 * later frame, so these tests step frames between a call and its check; ad and link calls are
 * checked through logs, traces and a replaced opener. The singleton tests cover how the instance
 * is found, how a duplicate goes away, and what callers get once the object has been destroyed.
 */
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/services/link_opener.h"
#include "game/services/service_settings.h"
#include "services_fixture.h"

namespace services_test {
namespace {

using Level = engine::log::Level;

class BridgeTest : public ServicesTest {};

// One row per bridge call. The event field must point to a string, even an empty one, because the
// loop reads its first character to choose the branch.
struct OperationCase {
  const char* label;
  std::function<void(Bridge&)> call;
  const char* logLine;
  const char* event;  // empty: no analytics event
};

TEST_F(BridgeTest, EachOperationWritesItsLogLineAndSendsItsEvent) {
  const std::vector<OperationCase> cases = {
      {"interstitial", [](Bridge& b) { b.ShowInterstitialAd(false); }, "Show Interstitial Ad", ""},
      {"rewarded", [](Bridge& b) { b.ShowRewardedAd([] {}); }, "Show Rewarded Ad", ""},
      {"app open", [](Bridge& b) { b.ShowAppOpenAd(true); }, "Show AppOpen Ad", ""},
      {"banner on", [](Bridge& b) { b.ShowBannerAd(); }, "Show Banner Ad", ""},
      {"banner off", [](Bridge& b) { b.HideBannerAd(); }, "Hide Banner Ad", ""},
      {"level 1", [](Bridge& b) { b.SendEventLoadLevel(1); }, "Load Level 01", "LevelLoaded_01"},
      {"level 9", [](Bridge& b) { b.SendEventLoadLevel(9); }, "Load Level 09", "LevelLoaded_09"},
      {"level 10", [](Bridge& b) { b.SendEventLoadLevel(10); }, "Load Level 10", "LevelLoaded_10"},
      {"level 120", [](Bridge& b) { b.SendEventLoadLevel(120); }, "Load Level 120", "LevelLoaded_120"},
      {"hint 9", [](Bridge& b) { b.SendEventShowHint(9); }, "Hint Level 09", "Hint_09"},
      {"hint 10", [](Bridge& b) { b.SendEventShowHint(10); }, "Hint Level 10", "Hint_10"},
      {"named event", [](Bridge& b) { b.SendEventToAnalytics("Item_Reward_Win"); }, "Item_Reward_Win",
       "Item_Reward_Win"},
      {"attribution", [](Bridge& b) { b.SendEventToAttribution("tok42"); }, "Attribution: track event tok4\xE2\x80\xA6 (5 characters)", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each row starts over with its own analytics service and bridge, so the expected count of one
    // event covers this row's call alone.
    Restart();
    auto& analytics = InstallAnalytics(true);
    Bridge* bridge = Bridge::Instance();
    ASSERT_NE(bridge, nullptr);
    c.call(*bridge);
    // The events are sent by the bridge's frame update, not by the call itself, so the checks need
    // frames to pass first.
    Frames(2);
    EXPECT_EQ(LogCount(c.logLine), 1);
    if (*c.event) {
      ASSERT_EQ(analytics.events.size(), 1u);
      EXPECT_EQ(analytics.events[0].name, c.event);
      EXPECT_EQ(analytics.events[0].params, "{}");
    } else {
      EXPECT_TRUE(analytics.events.empty());
    }
  }
}

TEST_F(BridgeTest, EventsWaitUntilAnalyticsIsReadyThenGoOutInOrderInOneFrame) {
  auto& analytics = InstallAnalytics(false);
  Bridge* bridge = Bridge::Instance();
  bridge->SendEventLoadLevel(3);
  bridge->SendEventToAnalytics("Item_Reward_GamePlay");
  bridge->SendEventShowHint(3);
  Seconds(5);
  EXPECT_TRUE(analytics.events.empty());
  EXPECT_TRUE(Events("analytics").empty());
  // The log line is held back together with the event: it is written on delivery, not when
  // SendEventToAnalytics is called.
  EXPECT_EQ(LogCount("Item_Reward_GamePlay"), 0);

  analytics.ready = true;
  Frames(1);
  ASSERT_EQ(analytics.events.size(), 3u);
  EXPECT_EQ(analytics.events[0].name, "LevelLoaded_03");
  EXPECT_EQ(analytics.events[1].name, "Item_Reward_GamePlay");
  EXPECT_EQ(analytics.events[2].name, "Hint_03");
  auto lines = Events("analytics");
  ASSERT_EQ(lines.size(), 3u);
  // Equal frame numbers on the first and last line show that one update empties the whole queue
  // rather than sending one event per frame.
  EXPECT_EQ(lines[0]["f"], lines[2]["f"]);  // all in the same frame
  EXPECT_EQ(lines[1]["name"], "Item_Reward_GamePlay");

  // Once ready, an event goes out at the bridge's next frame.
  bridge->SendEventToAnalytics("Item_Reward_Win");
  // Still three: even with a ready service the call only queues, and the fourth event goes out in
  // the frame below.
  EXPECT_EQ(analytics.events.size(), 3u);
  Frames(1);
  ASSERT_EQ(analytics.events.size(), 4u);
  EXPECT_EQ(analytics.events[3].name, "Item_Reward_Win");
}

TEST_F(BridgeTest, ReadinessIsCheckedBeforeEveryHeldEvent) {
  auto& analytics = InstallAnalytics(true);
  // With readyFor at 1 the service takes one event and then reports not ready. Of the three queued
  // levels, 1 goes out and 2 and 3 stay. A drain that checked readiness just once per frame would
  // push all three into a service that had gone away.
  analytics.readyFor = 1;  // the service goes away after the first event
  Bridge* bridge = Bridge::Instance();
  for (int lv : {1, 2, 3}) bridge->SendEventLoadLevel(lv);
  Frames(3);
  ASSERT_EQ(analytics.events.size(), 1u);
  EXPECT_EQ(bridge->LogEventAnalyticsOnMainThread.size(), 2u);
  // Setting -1 lifts the limit, and the two held events follow in their original order.
  analytics.readyFor = -1;
  Frames(1);
  ASSERT_EQ(analytics.events.size(), 3u);
  EXPECT_EQ(analytics.events[1].name, "LevelLoaded_02");
  EXPECT_EQ(analytics.events[2].name, "LevelLoaded_03");
}

TEST_F(BridgeTest, WithoutAnAnalyticsServiceEventsAreHeldNotLost) {
  Bridge* bridge = Bridge::Instance();
  bridge->SendEventLoadLevel(4);
  Frames(3);
  EXPECT_FALSE(bridge->IsAnalyticsReady());
  EXPECT_EQ(bridge->LogEventAnalyticsOnMainThread.size(), 1u);
  auto& analytics = InstallAnalytics(true);
  Frames(1);
  ASSERT_EQ(analytics.events.size(), 1u);
  EXPECT_EQ(analytics.events[0].name, "LevelLoaded_04");
}

TEST_F(BridgeTest, WorkQueuedFromOtherThreadsRunsOnTheNextFrameInOrder) {
  Bridge* bridge = Bridge::Instance();
  std::vector<int> ran;
  // Only Enqueue runs on this thread. The lambdas that touch ran execute later in the main
  // thread's frame, so the vector itself needs no lock.
  std::thread network([&] {
    for (int i = 0; i < 3; ++i) bridge->ExecuteOnMainThread.Enqueue([&ran, i] { ran.push_back(i); });
  });
  // Joining first guarantees that 0, 1 and 2 are queued before the nested action below, which
  // makes the expected order fixed.
  network.join();
  EXPECT_TRUE(ran.empty());
  // An action that queues more: the drain runs until the queue is empty.
  bridge->ExecuteOnMainThread.Enqueue([&] { bridge->ExecuteOnMainThread.Enqueue([&ran] { ran.push_back(9); }); });
  // One frame must run 0, 1 and 2, then the action that queues another, then that new one. A drain
  // that worked on a snapshot of the queue would leave 9 for the next frame.
  Frames(1);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 9}));
}

// --- the singleton --------------------------------------------------------------------------

int ObjectsNamed(const engine::World& w, const std::string& name) {
  int n = 0;
  // Looks at root objects only, and skips those already marked for destruction, since they can
  // still be in the list.
  for (auto* root : w.roots())
    if (root->name() == name && !root->pendingDestroy()) ++n;
  return n;
}

TEST_F(BridgeTest, InstanceCreatesOneObjectNamedBridge) {
  Bridge* first = Bridge::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject()->name(), "Bridge");
  EXPECT_EQ(Bridge::Instance(), first);
  Frames(1);
  EXPECT_EQ(Bridge::Instance(), first);
  EXPECT_EQ(ObjectsNamed(*world, "Bridge"), 1);
}

TEST_F(BridgeTest, InstanceUsesABridgePlacedInTheScene) {
  // The object is deliberately not called "Bridge": finding none of that name afterwards proves
  // that Instance() took the placed component and created nothing.
  Bridge* placed = world->CreateGameObject("Services")->AddComponent<Bridge>();
  EXPECT_EQ(Bridge::Instance(), placed);
  EXPECT_EQ(ObjectsNamed(*world, "Bridge"), 0);
}

TEST_F(BridgeTest, ABridgeOfALaterSceneDestroysItselfAndTheFirstStays) {
  Bridge* first = Bridge::Instance();
  auto* later = world->CreateGameObject("Bridge (later scene)");
  // The handle turns false once the object is gone, whereas the raw pointer could not be tested
  // after the frame that destroys it.
  engine::Handle<engine::GameObject> laterHandle = later;
  later->AddComponent<Bridge>();
  Frames(1);
  EXPECT_FALSE(laterHandle);
  EXPECT_EQ(Bridge::Instance(), first);  // a duplicate going away does not close the bridge
  EXPECT_EQ(LogCount("[Singleton] Instance 'Bridge' already destroyed on application quit. Won't create again - "
                     "returning null.",
                     Level::Error),
            0);
}

TEST_F(BridgeTest, AfterQuitInstanceIsNullWithAnErrorEveryTime) {
  auto& analytics = InstallAnalytics(false);
  Bridge* bridge = Bridge::Instance();
  bridge->SendEventLoadLevel(5);
  // Destroying the instance's object is what the singleton treats as quitting. The bridge pointer
  // must not be used after the next frame.
  world->Destroy(bridge->gameObject());
  Frames(1);
  const std::string line =
      "[Singleton] Instance 'Bridge' already destroyed on application quit. Won't create again - returning null.";
  EXPECT_EQ(Bridge::Instance(), nullptr);
  EXPECT_EQ(Bridge::Instance(), nullptr);
  // One error for each of the two Instance() calls, so the message is not limited to the first.
  EXPECT_EQ(LogCount(line, Level::Error), 2);
  EXPECT_EQ(ObjectsNamed(*world, "Bridge"), 0);
  analytics.ready = true;
  Frames(2);
  EXPECT_TRUE(analytics.events.empty());  // what was queued at quit is dropped
}

TEST_F(BridgeTest, AdCallsAfterTheAdManagerHasGoneDoNothing) {
  Bridge* bridge = Bridge::Instance();
  // The manager has to exist before it is destroyed; otherwise Instance() would not be in its
  // "already destroyed" state.
  AdsManager* ads = AdsManager::Instance();
  world->Destroy(ads->gameObject());
  Frames(1);
  bool rewarded = false;
  bridge->ShowRewardedAd([&] { rewarded = true; });
  bridge->ShowInterstitialAd(true);
  EXPECT_FALSE(bridge->IsAdsReady());
  Frames(3);
  EXPECT_FALSE(rewarded);
  // Three warnings, one from each bridge call above: rewarded, interstitial and IsAdsReady. Here
  // the level is Warning, while the bridge's own message is an Error.
  EXPECT_EQ(LogCount("[Singleton] Instance 'AdsManager' already destroyed on application quit. Won't create again - "
                     "returning null.",
                     Level::Warning),
            3);
  EXPECT_TRUE(AdTrace().empty());
}

// --- links and cross promotion --------------------------------------------------------------

TEST_F(BridgeTest, LinksGoToTheOpenerAndTheTrace) {
  struct LinkCase {
    // A pointer to member lets one loop call all three methods, in the order in which the URLs are
    // compared below.
    void (Bridge::*open)();
    const char* url;
  };
  const LinkCase cases[] = {
      {&Bridge::OpenRate, game::settings::kStorePageUrl},
      {&Bridge::PrivacyPolicy, game::settings::kPrivacyPolicyUrl},
      {&Bridge::TermsOfService, game::settings::kTermsOfServiceUrl},
  };
  std::vector<std::string> opened;
  game::SetLinkOpener([&](const std::string& url) { opened.push_back(url); });
  Bridge* bridge = Bridge::Instance();
  for (const auto& c : cases) (bridge->*c.open)();
  ASSERT_EQ(opened.size(), 3u);
  auto lines = Events("url");
  ASSERT_EQ(lines.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(opened[i], cases[i].url);
    EXPECT_EQ(lines[i]["url"], cases[i].url);
  }
  // If the first two settings held the same URL, the loop could not tell OpenRate and
  // PrivacyPolicy apart.
  EXPECT_NE(opened[0], opened[1]);
}

TEST_F(BridgeTest, ShowCrossAdsScalesTheContainerAndRemovesItsImageAtOnce) {
  for (bool withImage : {true, false}) {
    SCOPED_TRACE(withImage ? "with a background image" : "without one");
    auto* go = world->CreateGameObject(withImage ? "CrossAds" : "CrossAdsPlain");
    auto* rect = go->AddComponent<engine::ui::RectTransform>();
    if (withImage) go->AddComponent<engine::ui::Image>();
    Bridge::Instance()->ShowCrossAds(rect, 0.8f, 0.5f);
    // No frame passes between the call and this check, so a removal deferred to the end of the
    // frame would fail. The plain container shows that a missing image is tolerated.
    EXPECT_EQ(go->GetComponent<engine::ui::Image>(), nullptr);
    // The first number, 0.8, becomes the scale on all three axes, z included.
    engine::Vec3 s = go->transform().localScale();
    EXPECT_FLOAT_EQ(s.x, 0.8f);
    EXPECT_FLOAT_EQ(s.y, 0.8f);
    EXPECT_FLOAT_EQ(s.z, 0.8f);
    EXPECT_NE(go->GetComponent<engine::ui::RectTransform>(), nullptr);
  }
}

}  // namespace
}  // namespace services_test
