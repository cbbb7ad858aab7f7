// The services manager on a local platform: the start-up steps and their log lines, remote values
// from the defaults asset, a file or a URL served on 127.0.0.1 (failures keep the defaults), what
// the values reach (the ad manager's pacing, the cross-promotion feed), analytics becoming ready
// (the bridge's held events then reach analytics.jsonl in order) and the messaging stand-ins.
#include <algorithm>
#include <chrono>
#include <sstream>

#include "engine/assets/asset_database.h"
#include "engine/net/http.h"
#include "engine/store/preferences.h"
#include "game/services/cross_ads_manager.h"
#include "game/services/device_services.h"
#include "game/services/local_analytics.h"
#include "game/services/services_manager.h"
#include "tests/net/net_fixture.h"
#include "tests/services/services_fixture.h"

namespace services_test {
namespace {

using engine::log::Level;

// Splits at newlines. A final newline adds no empty entry, so the size equals the number of
// records in a file that ends each record with one.
std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Runs the services manager against real HTTP on the local machine, while game time moves only
// when the test steps the world. A test picks the remote source first, then calls StartServices,
// and judges the outcome from the log, the trace and the state of the other managers.
class ServicesManagerTest : public ServicesTest {
 protected:
  static constexpr int kMaxFrames = 2000;  // at 50 ms of waiting each: far beyond any case here

  void SetUp() override {
    ServicesTest::SetUp();
    data = dir / "data";
    world->AddService<engine::AssetDatabase>(engine::AssetDatabase::DefaultRoots());
    world->AddService<engine::Preferences>(&world->trace()).Open(data);
    http = &world->AddService<engine::net::Http>(net_test::QuickStallOptions());
    game::SetAppDataFolder(data);
    // Installed but not yet ready: analytics becomes ready only when the services manager starts,
    // which the held events test relies on.
    analytics = &game::InstallLocalAnalytics(*world, data);
  }
  // The manager's start, then frames until every fetch and download has been handed back.
  ServicesManager* StartServices() {
    ServicesManager* m = ServicesManager::Instance();
    // A failed assertion inside Settle leaves only Settle, so the manager is still returned and
    // the test goes on with the failure recorded.
    Settle();
    return m;
  }
  // The first frames let the manager start its requests, the loop alternates a real wait for the
  // network with one game frame to take the result in, and the last frames let the results spread.
  // A request that never ends fails the assertion after at most 2000 * 50 ms = 100 s of waiting.
  void Settle() {
    Frames(3);
    for (int i = 0; i < kMaxFrames && http->pending() > 0; ++i) {
      http->WaitForDelivery(std::chrono::milliseconds(50));
      world->Step(1.0 / 60);
    }
    ASSERT_EQ(http->pending(), 0u);
    Frames(3);
  }
  std::string WriteConfig(const std::string& text) {
    std::filesystem::create_directories(dir);
    // The same file is rewritten on each call, so only the latest config exists at the returned
    // path.
    net_test::WriteFile(dir / "remote.json", text);
    return (dir / "remote.json").string();
  }
  std::vector<std::string> Lines(Level level) const {
    std::vector<std::string> out;
    for (auto& [l, text] : logs)
      if (l == level) out.push_back(text);
    return out;
  }
  // Whether `expected` appear in the log in this order (other lines may come between).
  bool InOrder(const std::vector<std::string>& expected) const {
    // Index of the expected line still being looked for. One log line can satisfy only one entry,
    // so {A, B} matches A, X, B but not B, A, and an entry listed twice needs two lines.
    size_t next = 0;
    for (auto& [level, text] : logs)
      if (next < expected.size() && text == expected[next]) ++next;
    return next == expected.size();
  }

  net_test::LocalServer server;
  std::filesystem::path data;
  engine::net::Http* http = nullptr;
  game::LocalAnalytics* analytics = nullptr;
};

TEST_F(ServicesManagerTest, StartUpStepsRunInOrderAndTheDefaultsApplyWhenNothingIsSet) {
  // A value no source supplies, so the 30 found later must have been written by the start-up.
  AdsManager::Instance()->adDuration = 99;
  ServicesManager* m = StartServices();
  EXPECT_EQ(m->dependencyStatus, game::DependencyStatus::Available);
  EXPECT_TRUE(m->isAnalyticsInitialized);
  EXPECT_TRUE(analytics->IsReady());
  EXPECT_TRUE(InOrder({"Social: initialise", "Social: app activation", "Enabling data collection.",
                       "Messaging: subscribe to topic com.longreach.game", "Messaging initialized.",
                       "Messaging: request permission to notify", "RemoteConfig configured and ready!",
                       "Fetching data...", "Fetch completed successfully!", "key: ad_inhouse - ",
                       "key: adduration - 30"}));
  // Matched by its beginning only, since the rest of the line holds a time that differs from run
  // to run.
  EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                          [](auto& l) { return l.second.rfind("Remote data loaded and ready (last fetch time ", 0) == 0; }),
            1);
  // The completions are checked apart from the main sequence, which leaves open where they fall
  // among the fetch lines.
  EXPECT_TRUE(InOrder({"Messaging initialized.", "SubscribeAsync completed", "RequestPermissionAsync completed"}));
  EXPECT_EQ(AdsManager::Instance()->adDuration, 30.0f) << "the defaults asset's value";
  EXPECT_EQ(LogCount("Init Cross Ads"), 0) << "an empty feed is not passed on";
  EXPECT_TRUE(Lines(Level::Warning).empty());
  EXPECT_TRUE(Lines(Level::Error).empty());

  // Fetched once a run: nothing more happens later.
  size_t lines = logs.size();
  Seconds(5);
  EXPECT_EQ(logs.size(), lines);
}

TEST_F(ServicesManagerTest, ValuesFromAFileOrAUrlApplyAndAnyFailureKeepsTheDefaults) {
  struct Case {
    const char* label;
    bool url;
    // For a file, an empty body means that no file is written; the body "ftp" asks for a URL with
    // a scheme that is not http.
    std::string body;
    int status;
    float adDuration;  // 99: nothing applied (the fetch failed)
    int warnings;
    const char* fetchLine;
  };
  const std::string ok = "Fetch completed successfully!";
  const std::string failed = "Fetch encountered an error.";
  // Two kinds of failure are told apart by the duration. When the fetch itself fails, nothing is
  // applied and 99 stays; when the fetch works but the value is refused, the default 30 is
  // applied. Either way there is one warning. 86401 is one second more than the 24 * 3600 = 86400
  // of a day.
  const Case cases[] = {
      {"file: zero", false, R"({"adduration": 0})", 200, 0, 0, ok.c_str()},
      {"file: digits as text", false, R"({"adduration": "45"})", 200, 45, 0, ok.c_str()},
      {"file: missing", false, "", 0, 99, 1, failed.c_str()},
      {"url: a number", true, R"({"adduration": 12, "other": [1]})", 200, 12, 0, ok.c_str()},
      {"url: status 500", true, R"({"adduration": 12})", 500, 99, 1, failed.c_str()},
      {"url: malformed", true, R"({"adduration": 12)", 200, 99, 1, failed.c_str()},
      {"url: not an object", true, "[12]", 200, 99, 1, failed.c_str()},
      {"url: not http", true, "ftp", 0, 99, 1, failed.c_str()},
      {"url: a bool", true, R"({"adduration": true})", 200, 30, 1, ok.c_str()},
      {"url: a fraction", true, R"({"adduration": 2.5})", 200, 30, 1, ok.c_str()},
      {"url: negative", true, R"({"adduration": -1})", 200, 30, 1, ok.c_str()},
      {"url: text with a unit", true, R"({"adduration": "30s"})", 200, 30, 1, ok.c_str()},
      {"url: past a day", true, R"({"adduration": 86401})", 200, 30, 1, ok.c_str()},
      // A bad key does not stop the ones after it.
      {"url: a feed that is not text", true, R"({"ad_inhouse": 7, "adduration": 5})", 200, 5, 1, ok.c_str()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case needs a start of its own, because the values are fetched once a run.
    Restart();
    std::string source;
    if (c.body == "ftp") {
      // The query carries a marker word, here and in the served URL, so that the log can be
      // searched for it at the end of the case.
      source = "ftp://127.0.0.1/config?key=secret";
    } else if (c.url) {
      server.Serve("/config", c.body, c.status);
      source = server.Url("/config?key=secret");
    } else {
      // absent.json is never written, so this path leads to no file.
      source = c.body.empty() ? (dir / "absent.json").string() : WriteConfig(c.body);
    }
    game::SetRemoteConfigSource(source);
    AdsManager::Instance()->adDuration = 99;
    StartServices();
    EXPECT_EQ(AdsManager::Instance()->adDuration, c.adDuration);
    EXPECT_EQ(static_cast<int>(Lines(Level::Warning).size()), c.warnings);
    EXPECT_EQ(LogCount(c.fetchLine), 1);
    // The comparison is with a std::string, so it compares the text and not the pointers.
    EXPECT_EQ(LogCount("Fetch failed for unknown reason"), c.fetchLine == ok ? 0 : 1);
    EXPECT_EQ(LogCount("Init Cross Ads"), 0);
    for (auto& [level, text] : logs) EXPECT_EQ(text.find("secret"), std::string::npos) << text;
  }
}

TEST_F(ServicesManagerTest, AFetchWhileOneIsStillOutIsReportedPendingAndTheFirstStillApplies) {
  // The start-up fetch is completely over before the new source is set, so the two requests below
  // compete only with each other.
  ServicesManager* m = StartServices();
  server.Serve("/config", R"({"adduration": 7})");
  game::SetRemoteConfigSource(server.Url("/config"));
  logs.clear();
  std::vector<game::TaskStatus> ends;
  auto record = [&](const game::ServiceTask& task) {
    ends.push_back(task.status);
    // Passing the task on to the manager keeps its normal handling: the log lines are written and
    // the values applied as in a real start.
    m->FetchComplete(task);
  };
  m->remoteConfig().FetchAsync(record);
  m->remoteConfig().FetchAsync(record);
  Frames(1);
  EXPECT_EQ(ends, std::vector<game::TaskStatus>{game::TaskStatus::Faulted});
  EXPECT_EQ(LogCount("Latest Fetch call still pending."), 1);
  Settle();
  // The first request ends after the refused one, so its result is the last recorded.
  EXPECT_EQ(ends.back(), game::TaskStatus::Completed);
  EXPECT_EQ(server.Hits("/config"), 1) << "the second request asked nothing";
  EXPECT_EQ(AdsManager::Instance()->adDuration, 7.0f);
}

TEST_F(ServicesManagerTest, ARemoteZeroLetsEveryInterstitialThrough) {
  // Without a remote value the default of 30 s holds and all three requests, made within about a
  // second, are dropped, the first included. With 0 there is no wait, so all three show.
  for (bool zero : {false, true}) {
    SCOPED_TRACE(zero);
    Restart();
    FakeAdProvider& network = InstallFakeAds();
    // The zero is sent as text, so this also covers a number in quotes reaching the pacing.
    if (zero) game::SetRemoteConfigSource(WriteConfig(R"({"adduration": "0"})"));
    AdsManager* ads = AdsManager::Instance();
    StartServices();
    Seconds(1);  // the ad network has loaded
    for (int i = 0; i < 3; ++i) {
      ads->ShowInterstitialAd(false);
      Frames(2);
      network.listener->OnAdClosed(AdKind::Interstitial);  // the viewer closes it: the next one loads
      Frames(2);
    }
    auto adTrace = AdTrace();
    long drops = std::count(adTrace.begin(), adTrace.end(), "interstitial:drop");
    long shows = std::count(adTrace.begin(), adTrace.end(), "interstitial:show");
    EXPECT_EQ(drops, zero ? 0 : 3);
    EXPECT_EQ(shows, zero ? 3 : 0);
  }
}

TEST_F(ServicesManagerTest, TheRemoteFeedReachesCrossPromotionAndItsVideosDownload) {
  for (int id : {1, 2}) server.Serve("/v/" + std::to_string(id), "video " + std::to_string(id));
  // Entries are joined by semicolons and their four parts by dashes: id, video URL, store URL,
  // name. The second one begins ";2-" and ends "-Game 2". No part holds a dash of its own.
  std::string feed;
  for (int id : {1, 2})
    feed += (id > 1 ? ";" : "") + std::to_string(id) + "-" + server.Url("/v/" + std::to_string(id)) +
            "-https://store.example/g" + std::to_string(id) + "-Game " + std::to_string(id);
  // The feed is pasted into the JSON unescaped, which works because it contains no quotes or
  // backslashes.
  server.Serve("/config", R"({"ad_inhouse": ")" + feed + R"("})");
  game::SetRemoteConfigSource(server.Url("/config"));
  StartServices();
  Settle();  // the feed is parsed in the cross-promotion manager's next frame
  EXPECT_EQ(LogCount("Init Cross Ads"), 1);
  EXPECT_EQ(game::Prefs().GetInt("CROSS_ADS_TOTAL", 0), 2);
  EXPECT_EQ(net_test::ReadFile(data / "cache1.mp4"), "video 1");
  EXPECT_EQ(net_test::ReadFile(data / "cache2.mp4"), "video 2");
  EXPECT_EQ(CrossAdsManager::Instance()->CachedEntries().size(), 2u);
}

TEST_F(ServicesManagerTest, AnEmptyFeedLeavesTheStoredEntriesAlone) {
  // An entry from an earlier run, written straight into the preferences without a video.
  game::Prefs().SetInt("CROSS_ADS_TOTAL", 1);
  game::Prefs().SetString("CROSS_ADS_INFO0", R"({"id":1,"videoUrl":"v","gameUrl":"g","gameName":"n"})");
  game::SetRemoteConfigSource(WriteConfig(R"({"ad_inhouse": ""})"));
  StartServices();
  // The key was read and logged, so the feed was seen as empty rather than missed.
  EXPECT_EQ(LogCount("key: ad_inhouse - "), 1);
  EXPECT_EQ(LogCount("Init Cross Ads"), 0);
  EXPECT_EQ(game::Prefs().GetInt("CROSS_ADS_TOTAL", 0), 1);
  EXPECT_NE(game::Prefs().GetString("CROSS_ADS_INFO0", ""), "");
}

TEST_F(ServicesManagerTest, HeldEventsReachTheAnalyticsFileInOrderOnceAnalyticsStarts) {
  Bridge* bridge = Bridge::Instance();
  bridge->SendEventLoadLevel(7);
  bridge->SendEventToAnalytics("Item_Reward_Win");
  bridge->SendEventShowHint(7);
  // Two seconds pass so that the empty trace below means the events are held, not merely late.
  Seconds(2);
  EXPECT_FALSE(bridge->IsAnalyticsReady()) << "no services manager yet: analytics has not started";
  EXPECT_TRUE(Events("analytics").empty());

  StartServices();
  EXPECT_TRUE(bridge->IsAnalyticsReady());
  std::vector<std::string> names;
  for (auto& j : Events("analytics")) names.push_back(j["name"].get<std::string>());
  // The order is that of the calls, and level 7 is padded to two digits.
  const std::vector<std::string> expected = {"LevelLoaded_07", "Item_Reward_Win", "Hint_07"};
  EXPECT_EQ(names, expected);
  auto lines = TextLines(net_test::ReadFile(data / game::LocalAnalytics::kFileName));
  // Must stop the test on a mismatch, since the loop indexes `expected` by line number.
  ASSERT_EQ(lines.size(), 3u);
  for (size_t i = 0; i < lines.size(); ++i) {
    auto j = nlohmann::json::parse(lines[i]);
    EXPECT_EQ(j["name"], expected[i]);
    EXPECT_TRUE(j["t"].is_number() && j["rt"].is_number());
    EXPECT_EQ(j["params"], nlohmann::json::object());
  }
  // All three went out in one frame.
  auto events = Events("analytics");
  // Events are read in the order they were traced, so equal frames at both ends place the middle
  // one in that frame too.
  EXPECT_EQ(events.front()["f"], events.back()["f"]);
}

TEST_F(ServicesManagerTest, AFailedDependencyCheckStartsNothingAndEventsStayHeld) {
  game::SetDependencyCheck([] { return game::DependencyStatus::UnavailableUpdateRequired; });
  // A config that would set the duration to 0 if it were fetched; the 99 that remains shows that
  // it was not.
  game::SetRemoteConfigSource(WriteConfig(R"({"adduration": 0})"));
  AdsManager::Instance()->adDuration = 99;
  Bridge::Instance()->SendEventLoadLevel(3);
  ServicesManager* m = StartServices();
  EXPECT_EQ(m->dependencyStatus, game::DependencyStatus::UnavailableUpdateRequired);
  EXPECT_FALSE(m->isAnalyticsInitialized);
  EXPECT_EQ(Lines(Level::Error), std::vector<std::string>{"Could not resolve all dependencies: UnavailableUpdateRequired"});
  EXPECT_EQ(LogCount("Fetching data..."), 0);
  EXPECT_EQ(LogCount("Messaging initialized."), 0);
  EXPECT_EQ(AdsManager::Instance()->adDuration, 99.0f);
  EXPECT_TRUE(Events("analytics").empty());
  // The event is still in the bridge's queue, neither sent nor lost.
  EXPECT_EQ(Bridge::Instance()->LogEventAnalyticsOnMainThread.size(), 1u);
}

TEST_F(ServicesManagerTest, ThePushTokenReachesAttributionAndIsNeverLoggedWhole) {
  StartServices();
  const std::string token = game::AttributionService().deviceToken();
  ASSERT_EQ(token.size(), 32u);
  // The log may show the first four characters, an ellipsis (the three escaped bytes are its UTF-8
  // form) and the length, while the search below rules out the whole token in any line.
  EXPECT_EQ(LogCount("Attribution: push token " + token.substr(0, 4) + "\xE2\x80\xA6 (32 characters)"), 1);
  for (auto& [level, text] : logs) EXPECT_EQ(text.find(token), std::string::npos) << text;

  // The next start gets the same token.
  Restart();
  StartServices();
  EXPECT_EQ(game::AttributionService().deviceToken(), token);
}

TEST_F(ServicesManagerTest, MessagesAreWrittenToTheLog) {
  ServicesManager* m = StartServices();
  game::PushMessage message;
  message.hasNotification = true;
  message.title = "New levels";
  message.body = "Ten more";
  message.channelId = "news";
  message.link = "https://longreach.example/news";
  message.from = "/topics/com.longreach.game";
  message.data = {{"level", "201"}, {"theme", "City"}};
  // Drops the start-up lines, so the comparison below covers exactly what the message wrote, in
  // order and with nothing extra.
  logs.clear();
  m->messaging().Deliver(message);
  std::vector<std::string> expected = {"Received a new message", "title: New levels", "body: Ten more",
                                       "android channel_id: news", "link: https://longreach.example/news",
                                       "from: /topics/com.longreach.game", "data:", "  level: 201", "  theme: City"};
  EXPECT_EQ(Lines(Level::Info), expected);

  // Destroying the manager must not lead the next Instance call to build a second one, so callers
  // have to expect null from then on.
  world->Destroy(m->gameObject());
  Frames(1);
  EXPECT_EQ(ServicesManager::Instance(), nullptr) << "not made again once destroyed";
}

// Needs no fixture, because the function is static and works on the task alone.
TEST(ServicesTasks, EachEndOfATaskIsLoggedAndOnlyACompletedOneCounts) {
  struct Case {
    game::ServiceTask task;
    bool result;
    std::vector<std::string> lines;
  };
  // An error flagged true gets "Error." and its name in front of the message; one flagged false is
  // logged as the bare message. A task still running logs nothing and does not count as completed.
  const Case cases[] = {
      {{game::TaskStatus::Completed, {}}, true, {"SubscribeAsync completed"}},
      {{game::TaskStatus::Canceled, {}}, false, {"SubscribeAsync canceled."}},
      {{game::TaskStatus::Faulted, {{true, "InvalidTopicName", "bad topic"}, {false, "", "no network"}}},
       false,
       {"SubscribeAsync encounted an error.", "Error.InvalidTopicName: bad topic", "no network"}},
      {{game::TaskStatus::Running, {}}, false, {}},
  };
  std::vector<std::string> lines;
  int sink = engine::log::AddSink([&](engine::log::Level, std::string_view text) { lines.emplace_back(text); });
  for (const auto& c : cases) {
    lines.clear();
    EXPECT_EQ(ServicesManager::LogTaskCompletion(c.task, "SubscribeAsync"), c.result);
    EXPECT_EQ(lines, c.lines);
  }
  // The sink refers to the local `lines`, so it has to be removed before the test returns; the
  // EXPECT checks above do not leave early.
  engine::log::RemoveSink(sink);
}

}  // namespace
}  // namespace services_test
