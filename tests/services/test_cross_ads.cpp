// Cross promotion against a local server: the feed's entries are cached as one file per id and
// stored once whole; a later launch with the same feed fetches nothing; failures store nothing
// and leave no partial file; ids that are not plain decimal numbers never reach a path.
#include <chrono>
#include <set>

#include "engine/assets/assets.h"
#include "engine/net/http.h"
#include "engine/store/preferences.h"
#include "engine/ui/text.h"
#include "engine/ui/rect_transform.h"
#include "game/services/cross_ads_event.h"
#include "game/services/cross_ads_manager.h"
#include "game/services/device_services.h"
#include "game/support/strings.h"
#include "tests/net/net_fixture.h"
#include "tests/services/services_fixture.h"

namespace services_test {
namespace {

using net_test::Listing;
using net_test::ReadFile;

// Plays several launches of the game against one local server. Launch() swaps the World but keeps
// the data folder and the server, so files, stored entries and hit counts carry over from launch
// to launch within a test. Feed() hands a feed to the manager and waits until its downloads have
// ended, whether they succeeded or failed.
class CrossAdsTest : public ServicesTest {
 protected:
  // 2000 rounds of at most 50 ms bound the waiting at about 100 seconds, so a download that never
  // ends fails the test instead of hanging it.
  static constexpr int kMaxFrames = 2000;  // at 50 ms of waiting each: far beyond any case here

  void SetUp() override {
    ServicesTest::SetUp();
    data = dir / "data";
    // Each body names its id, so a test can tell from a cached file's content which download
    // filled it.
    for (int id : {1, 2, 3, 9}) server.Serve("/v/" + std::to_string(id), "video " + std::to_string(id));
    Launch();
  }

  // A start of the game: a new World on the same data folder.
  void Launch() {
    NewWorld(1);
    world->AddService<engine::Tweens>(*world);
    world->AddService<engine::Preferences>(&world->trace()).Open(data);
    // http and manager are set again on every launch, since those of the previous World must not
    // be used once it is replaced.
    http = &world->AddService<engine::net::Http>(net_test::QuickStallOptions());
    game::SetAppDataFolder(data);
    manager = CrossAdsManager::Instance();
  }
  // Frames until the feed is parsed and every download has been handed back.
  void Settle() {
    // InitCrossAds leaves the parsing to the next frame. Without this step pending() would still
    // be 0 and the loop would end before any download had begun.
    Frames(1);
    for (int i = 0; i < kMaxFrames && http->pending() > 0; ++i) {
      // The server answers in real time while the World advances by fixed steps, so the loop waits
      // for a result first and then steps to have it handed over.
      http->WaitForDelivery(std::chrono::milliseconds(50));
      world->Step(1.0 / 60);
    }
    // A failed ASSERT leaves only this helper; the calling test goes on and reports its own
    // failures too.
    ASSERT_EQ(http->pending(), 0u);
  }
  void Feed(const std::string& feed) {
    manager->InitCrossAds(feed);
    Settle();
  }

  std::string Video(int id) const { return server.Url("/v/" + std::to_string(id)); }
  // Builds id, video URL, game URL and name joined by "-". As the parser splits at that character,
  // no field here may contain one.
  std::string Entry(int id) const {
    return std::to_string(id) + "-" + Video(id) + "-https://store.example/g" + std::to_string(id) + "-Game " +
           std::to_string(id);
  }
  std::string Stored(int i) const { return game::Prefs().GetString("CROSS_ADS_INFO" + std::to_string(i), ""); }
  // The exact text expected in the store, without spaces and with the fields in the order id,
  // videoUrl, gameUrl, gameName. A change of serialisation order breaks these comparisons.
  std::string StoredJson(int id) const {
    return R"({"id":)" + std::to_string(id) + R"(,"videoUrl":")" + Video(id) +
           R"(","gameUrl":"https://store.example/g)" + std::to_string(id) + R"(","gameName":"Game )" +
           std::to_string(id) + R"("})";
  }
  // The data folder less the store's own files.
  std::vector<std::string> CacheFiles() const {
    std::vector<std::string> out;
    // rfind with position 0 is a prefix test, so files whose names merely begin with the store's
    // file name are left out as well.
    for (auto& name : Listing(data))
      if (name.rfind(engine::Preferences::kFileName, 0) != 0) out.push_back(name);
    return out;
  }
  int LogsWith(const std::string& part) const {
    int n = 0;
    // Adds one for each line containing the text, at any level, for messages whose remainder
    // varies.
    for (auto& [level, text] : logs) n += text.find(part) != std::string::npos;
    return n;
  }

  net_test::LocalServer server;
  std::filesystem::path data;
  engine::net::Http* http = nullptr;
  CrossAdsManager* manager = nullptr;
};

TEST_F(CrossAdsTest, ThreeEntriesAreCachedAndStored) {
  const std::string feed = Entry(1) + ";" + Entry(2) + ";" + Entry(3);
  Feed(feed);
  EXPECT_EQ(game::Prefs().GetInt("CROSS_ADS_TOTAL", 0), 3);
  // Stored positions count from 0 while the ids here start at 1, so position 0 holds id 1.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Stored(i), StoredJson(i + 1)) << "keys in field order";
  EXPECT_EQ(CacheFiles(), (std::vector<std::string>{"cache1.mp4", "cache2.mp4", "cache3.mp4"}));
  EXPECT_EQ(ReadFile(data / "cache2.mp4"), "video 2");
  EXPECT_EQ(LogCount("Init Cross Ads"), 1);
  EXPECT_EQ(LogCount("Completed Download!"), 3);
  EXPECT_EQ(LogCount("Downloading..." + Video(1)), 1);
  EXPECT_EQ(manager->CachedEntries().size(), 3u);

  // The next launch with the same feed fetches nothing.
  Launch();
  // Drops the first launch's "Downloading..." lines, which would otherwise count against the
  // second.
  logs.clear();
  Feed(feed);
  // The server has lived through both launches, so a total of one hit per video means that the
  // second launch made no request.
  for (int id : {1, 2, 3}) EXPECT_EQ(server.Hits("/v/" + std::to_string(id)), 1);
  EXPECT_EQ(LogsWith("Downloading..."), 0);
  EXPECT_EQ(manager->CachedEntries().size(), 3u);

  // The same feed again in this run replaces this run's list; it does not add to it.
  Feed(feed);
  EXPECT_EQ(manager->listCrossAdsInfo.size(), 3u);
  EXPECT_EQ(game::Prefs().GetInt("CROSS_ADS_TOTAL", 0), 3);
}

TEST_F(CrossAdsTest, ChangedIdIsFetchedAndStoredAfterItsDownload) {
  Feed(Entry(1) + ";" + Entry(2) + ";" + Entry(3));
  Launch();
  // Calls InitCrossAds directly because Feed() would wait for the download, and the state in
  // between is what matters here.
  manager->InitCrossAds(Entry(1) + ";" + Entry(9) + ";" + Entry(3));
  Frames(1);  // parsed, the download under way
  // Position 1 held id 2 after the first feed. Replacing it on parsing would leave a stored entry
  // without a video if the download then failed.
  EXPECT_EQ(Stored(1), StoredJson(2)) << "the old entry stays until the new video is whole";
  Settle();
  EXPECT_EQ(Stored(1), StoredJson(9));
  EXPECT_EQ(server.Hits("/v/9"), 1);
  for (int id : {1, 2, 3}) EXPECT_EQ(server.Hits("/v/" + std::to_string(id)), 1) << id;
  // Files of entries that left the feed stay; they are no longer shown.
  EXPECT_EQ(CacheFiles(), (std::vector<std::string>{"cache1.mp4", "cache2.mp4", "cache3.mp4", "cache9.mp4"}));
  std::vector<int> shown;
  for (auto& e : manager->CachedEntries()) shown.push_back(e.id);
  // The order follows the feed's positions, not the ids: 9 takes the place that 2 had.
  EXPECT_EQ(shown, (std::vector<int>{1, 9, 3}));
}

TEST_F(CrossAdsTest, FailedDownloadStoresNothingAndLeavesNoFile) {
  for (const char* path : {"/fail", "/notfound", "/drop", "/stall"}) {
    SCOPED_TRACE(path);
    // Wiping the folder before the launch makes sure that no file or stored entry from the
    // previous path can affect this one.
    std::filesystem::remove_all(data);
    Launch();
    logs.clear();
    Feed("4-" + server.Url(path) + "-https://store.example/g4-Game 4");
    // The total comes from the parsed feed and is written even though the download fails, so a
    // total of 1 does not mean that entry 0 is stored.
    EXPECT_EQ(game::Prefs().GetInt("CROSS_ADS_TOTAL", 0), 1);
    EXPECT_EQ(Stored(0), "");
    // The message is evaluated only on failure, when the list is not empty, so front() has an
    // element to return.
    EXPECT_TRUE(CacheFiles().empty()) << CacheFiles().front();
    EXPECT_EQ(LogsWith("Download Error: "), 1);
    EXPECT_EQ(LogCount("Completed Download!"), 0);
    EXPECT_TRUE(manager->CachedEntries().empty());
  }
}

TEST_F(CrossAdsTest, FailedRefetchKeepsTheEarlierVideo) {
  // A file of this id from an earlier feed, an entry not stored, and a server that fails.
  net_test::WriteFile(data / "cache1.mp4", "video 1 (older)");
  // Replaces the good answer set up for id 1 with a failing one.
  server.Route("/v/1", [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
  Feed(Entry(1));
  // The file alone does not prevent a fetch. Without a stored entry that matches the feed, the
  // video is requested again.
  EXPECT_EQ(server.Hits("/v/1"), 1);
  // The old content survives, so a download must not write to the final name before it has
  // succeeded.
  EXPECT_EQ(ReadFile(data / "cache1.mp4"), "video 1 (older)");
  EXPECT_EQ(CacheFiles(), std::vector<std::string>{"cache1.mp4"});
  EXPECT_EQ(Stored(0), "");
}

TEST_F(CrossAdsTest, IdsThatAreNotDecimalNeverReachAPath) {
  // Besides path pieces, the list has forms that a lenient number parser would accept, such as a
  // sign or surrounding spaces, a number too large for int, and an empty id.
  for (const char* id : {"../x", "/abs", "a/b", "..", "+7", " 7", "7 ", "99999999999", ""}) {
    SCOPED_TRACE(id);
    std::filesystem::remove_all(data);
    Launch();
    logs.clear();
    Feed(Entry(1) + ";" + std::string(id) + "-" + Video(2) + "-https://store.example/g-Evil");
    EXPECT_EQ(manager->listCrossAdsInfo.size(), 1u) << "the entries before the bad one are kept";
    // The wiped store has no total, so the default of 0 shows that nothing was written, though
    // entry 1 parsed well.
    EXPECT_EQ(game::Prefs().GetInt("CROSS_ADS_TOTAL", 0), 0) << "the total is not updated";
    EXPECT_EQ(LogsWith("no decimal id"), 1);
    EXPECT_TRUE(CacheFiles().empty());
  }
  // Checked once after the loop, as the server counts hits over all the cases. Even the good entry
  // 1 is not fetched from an incomplete feed.
  EXPECT_EQ(server.TotalHits(), 0) << "no download starts from a feed with a bad entry";
  // The data folder is dir / "data", so "../x" joined to it would land at dir / "x".
  EXPECT_FALSE(std::filesystem::exists(dir / "x"));
  EXPECT_FALSE(std::filesystem::exists("/abs"));
}

TEST(CrossAdsFeed, StopsAtTheFirstBadEntry) {
  struct Case {
    const char* feed;
    size_t parsed;
    bool complete;
  };
  // The last two rows stand on either side of the largest 32-bit int: 2147483647 is accepted and
  // 2147483648 is a bad id.
  const Case cases[] = {
      {"", 0, false},
      {"1-v-g-n", 1, true},
      {"1-v-g-n;2-v-g-n", 2, true},
      {"1-v-g-n-extra-more", 1, true},  // fields past the fourth are ignored
      {"1-v-g-n;2-v-g", 1, false},      // fewer than four fields
      {"1-v-g-n;x-v-g-n;3-v-g-n", 1, false},
      {"1-v-g-n;", 1, false},  // an empty entry
      {"2147483647-v-g-n", 1, true},
      {"2147483648-v-g-n", 0, false},
  };
  for (const auto& c : cases) {
    auto feed = game::ParseCrossAdsFeed(c.feed);
    EXPECT_EQ(feed.entries.size(), c.parsed) << c.feed;
    EXPECT_EQ(feed.complete, c.complete) << c.feed;
    // An empty feed is the one incomplete case without an error text. "" gives no entries and no
    // error, while "1-v-g-n;" gives one entry and an error for the empty piece after the
    // semicolon.
    EXPECT_EQ(feed.error.empty(), c.complete || std::string(c.feed).empty()) << c.feed;
  }
  // Spaces in a name are kept, but a dash ends it: "Rope Hero-x" yields "Rope Hero", and "x" is
  // dropped as a fifth field.
  auto one = game::ParseCrossAdsFeed("7-https://v/7.mp4-https://g/7-Rope Hero-x");
  ASSERT_EQ(one.entries.size(), 1u);
  EXPECT_EQ(one.entries[0], (CrossAdsInfo{7, "https://v/7.mp4", "https://g/7", "Rope Hero"}));
}

TEST_F(CrossAdsTest, UnreadableStoredEntriesReadAsNone) {
  // In turn: cut-off JSON, an array, a missing id, an id as text, a fractional id, a negative id,
  // and a name that is not text. Only the id is required, as {"id":4} below loads with its other
  // fields empty.
  const char* bad[] = {"{", "[1,2]", R"({"videoUrl":"v"})", R"({"id":"7"})", R"({"id":1.5})",
                       R"({"id":-3,"videoUrl":"v"})", R"({"id":1,"gameName":5})"};
  for (const char* text : bad) {
    logs.clear();
    game::Prefs().SetString("CROSS_ADS_INFO0", text);
    EXPECT_FALSE(manager->LoadCrossAdsInfo(0)) << text;
    EXPECT_EQ(LogCount("Can't load Cross Ads Info", engine::log::Level::Error), 1) << text;
  }
  logs.clear();
  game::Prefs().SetString("CROSS_ADS_INFO0", "");
  EXPECT_FALSE(manager->LoadCrossAdsInfo(0));
  EXPECT_TRUE(logs.empty()) << "an absent entry is no error";
  game::Prefs().SetString("CROSS_ADS_INFO0", R"({"id":4})");
  EXPECT_EQ(manager->LoadCrossAdsInfo(0), (CrossAdsInfo{4, "", "", ""}));
}

TEST_F(CrossAdsTest, PicksOnlyCachedEntriesOfTheLastFeed) {
  Feed(Entry(1) + ";" + Entry(2) + ";" + Entry(3));
  // The entry for id 2 is still stored, so only a check for the file itself can keep it from being
  // picked.
  std::filesystem::remove(data / "cache2.mp4");
  std::set<int> picked;
  // One pick proves little. Repeating it gives both 1 and 3 the chance to appear, and a single
  // pick of 2 would spoil the set.
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(manager->PickCachedEntry());
    picked.insert(manager->input->id);
  }
  EXPECT_EQ(picked, (std::set<int>{1, 3}));
  const std::string name = "cache" + std::to_string(manager->input->id) + ".mp4";
  EXPECT_EQ(manager->GetCachePath(*manager->input), (data / name).string());
  // Positions past the stored total are not shown.
  game::Prefs().SetInt("CROSS_ADS_TOTAL", 1);
  // With a total of 1 only position 0 counts, so id 1 is the sole candidate although the file for
  // 3 is still there.
  ASSERT_TRUE(manager->PickCachedEntry());
  EXPECT_EQ(manager->input->id, 1);
  game::Prefs().SetInt("CROSS_ADS_TOTAL", 0);
  EXPECT_FALSE(manager->PickCachedEntry());
}

TEST_F(CrossAdsTest, TapOpensTheGameOrAsksForANetwork) {
  engine::Assets::Install(*world, {"assets"});  // the game's string tables
  auto* label = world->CreateGameObject("textGameName")->AddComponent<engine::ui::Text>();
  manager->textGameName = label;
  manager->input = CrossAdsInfo{1, Video(1), "https://store.example/g1", "Game 1"};
  label->text = "Game 1";
  for (bool online : {true, false}) {
    SCOPED_TRACE(online);
    // The flag is captured by value, because the check also runs after the loop. The last pass
    // leaves it at false, so the English call below is offline too.
    game::SetNetworkCheck([online] { return online; });
    // Without clearing, the URL traced by the online pass would also be found in the offline one.
    trace.clear();
    manager->LoadLinkGame();
    EXPECT_EQ(Traced("\"url\"", "https://store.example/g1"), online);
    EXPECT_EQ(label->text, online ? "Game 1" : game::Tr("crossads.offline"));
  }
  game::SetLanguage(game::Language::English);
  manager->LoadLinkGame();
  EXPECT_EQ(label->text, "Connect to the internet!");
}

TEST_F(CrossAdsTest, NoDataFolderFetchesNothing) {
  // Set up by hand because Launch() would open the preferences on a folder and set the app data
  // folder.
  NewWorld(1);
  http = &world->AddService<engine::net::Http>(net_test::QuickStallOptions());
  manager = CrossAdsManager::Instance();  // the store runs in memory: no folder to cache in
  Feed(Entry(1));
  EXPECT_EQ(server.TotalHits(), 0);
  EXPECT_EQ(Stored(0), "");
  EXPECT_EQ(LogsWith("Download Error: no app data folder"), 1);
}

TEST_F(CrossAdsTest, AnchorPassesItsOwnScale) {
  auto* go = world->CreateGameObject("CrossAdsAnchor");
  auto* anchor = go->AddComponent<CrossAdsEvent>();
  anchor->ShowCrossAds();  // no container yet: nothing to do
  anchor->container = world->CreateGameObject("container", go)->AddComponent<engine::ui::RectTransform>();
  anchor->sacle = 0.7f;
  anchor->ShowCrossAds();
  // The anchor's own field reaches the container through the call: 0.7 in sacle becomes a local
  // scale of 0.7.
  EXPECT_FLOAT_EQ(anchor->container->gameObject()->transform().localScale().x, 0.7f);
  anchor->HideCrossAds();
}

}  // namespace
}  // namespace services_test
