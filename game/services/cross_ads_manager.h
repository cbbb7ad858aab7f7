// Cross promotion: the list of promoted games comes as one text value of the remote
// configuration ("ad_inhouse"); each game's video is downloaded in the background into the app
// data folder ("cache<id>.mp4") and the entry is remembered in the preferences store, so the
// panel can show a promoted game offline and on later launches.
//
//   CrossAdsManager::Instance()->InitCrossAds("7-https://cdn/v7.mp4-https://store/g7-Rope Hero");
//   ... later, for the panel:
//   Bridge::Instance()->ShowCrossAds(container, 0.8f, 0.5f);  // the panel moves into `container`
//
// Stored: "CROSS_ADS_TOTAL" (entries in the last complete feed) and "CROSS_ADS_INFO<i>" (the
// entry at position i whose video has been downloaded, as JSON). A position is stored only after
// its video is whole on disk; a failed download stores nothing, and the position is fetched again
// on the next run that receives a feed. An entry whose stored id and cache file already match is
// not downloaded again.
//
// The panel: on its first frame the manager builds the one panel of the app ("CrossAds/CrossAds"
// on the canvas "CrossAds/CrossAdsCanvas") and plays the video into "CrossAds/CrossAdsView".
// ShowCrossAds moves the panel into a screen's container and, `delay` seconds of game time later,
// grows the video frame in (0.35 s) with a randomly picked cached game; with no cached game the
// panel sits there empty. The panel stays in the last container it was shown in.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "game/services/cross_ads_info.h"
#include "game/services/main_thread_queue.h"
#include "game/support/singleton.h"

namespace engine {
class VideoPlayer;
}
namespace engine::ui {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine::ui
class CrossAdsPanel;

class CrossAdsManager : public SingletonServices<CrossAdsManager> {
 public:
  static constexpr const char* CROSS_ADS_INFO = "CROSS_ADS_INFO";
  static constexpr const char* CROSS_ADS_TOTAL = "CROSS_ADS_TOTAL";
  // Under the app data folder; {0} is the entry's id in decimal.
  static constexpr const char* VideoCachePath = "/cache{0}.mp4";

  static constexpr const char* kViewTexture = "CrossAds/CrossAdsView";
  static constexpr const char* kCanvasPrefab = "CrossAds/CrossAdsCanvas";
  static constexpr const char* kPanelPrefab = "CrossAds/CrossAds";
  static constexpr float kGrowDuration = 0.35f;

  // The panel and the parts of it the manager drives, all set on the manager's first frame.
  engine::Handle<CrossAdsPanel> crossAdsPanel;
  engine::Handle<engine::VideoPlayer> videoPlayer;  // on the manager's own object
  engine::Handle<engine::GameObject> viewFrame;
  engine::Handle<engine::GameObject> objCrossAds;
  engine::Handle<engine::ui::CanvasGroup> viewFrameCanvasGroup;
  // The panel's label; "Connect Internet!" goes there when a tap finds no network.
  engine::Handle<engine::ui::Text> textGameName;
  // The entry the panel shows.
  std::optional<CrossAdsInfo> input;
  // The entries parsed from this run's latest feed (up to a bad entry, when it has one).
  std::vector<CrossAdsInfo> listCrossAdsInfo;
  // Work for the main thread, run oldest first every frame (the feed may arrive from elsewhere).
  game::MainThreadQueue ExecuteOnMainThread;

  const char* TypeName() const override { return "CrossAdsManager"; }

  // Parses `feed` on the main thread (next frame) and starts the downloads it needs.
  void InitCrossAds(const std::string& feed);

  int CrossAdsTotal() const;
  void CrossAdsTotal(int value);
  // The stored entry at `i`; nothing when absent or unreadable (an error line for the latter).
  std::optional<CrossAdsInfo> LoadCrossAdsInfo(int i) const;
  void SaveCrossAdsInfo(const CrossAdsInfo& info, int i);
  // App data folder + "/cache<id>.mp4"; empty when there is no data folder (nothing is cached).
  std::string GetCachePath(const CrossAdsInfo& info) const;
  // Fetches the entry's video into its cache file, then stores the entry at `i`.
  void DownloadVideo(const CrossAdsInfo& info, int i);

  // The stored entries of the last feed whose video is on disk, in position order.
  std::vector<CrossAdsInfo> CachedEntries() const;
  // Makes one of CachedEntries, chosen uniformly at random, `input`; false when there is none.
  bool PickCachedEntry();
  // Opens `input`'s store page; without a network connection, shows "Connect Internet!" instead.
  void LoadLinkGame();

  // Moves the panel into `container` (drawn over the container's siblings) and shows a cached
  // game in it after `delay` seconds of game time. Nothing before the manager's first frame.
  void ShowCrossAds(engine::ui::RectTransform* container, float delay);
  void HideCrossAds();

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ParseFeed(const std::string& feed);
  // Builds the panel under the manager; false (with an error line) when its assets are missing.
  bool MakePanel();
  // The delayed part of a showing: content and frame in, the frame growing, the video playing.
  void GrowIn();
  void KillShowing();

  bool setUp_ = false;  // the first frame's set-up has run
  engine::Handle<engine::GameObject> canvas_;  // where the panel waits until a screen shows it
};
