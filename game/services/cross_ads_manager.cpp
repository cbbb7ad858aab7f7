#include "game/services/cross_ads_manager.h"

#include <filesystem>
#include <utility>

#include "engine/core/log.h"
#include "engine/net/http.h"
#include "engine/net/url.h"
#include "engine/store/preferences.h"
#include "engine/ui/text.h"
#include "game/services/device_services.h"
#include "game/services/link_opener.h"
#include "game/support/runtime.h"
#include "game/support/strings.h"

namespace {

// The world's HTTP client, added on first use (the app installs its own at start-up).
engine::net::Http& HttpClient() {
  engine::World& w = game::World();
  if (auto* http = w.Get<engine::net::Http>()) return *http;
  return w.AddService<engine::net::Http>();
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

void CrossAdsManager::InitCrossAds(const std::string& feed) {
  // Queued as it stands: the remote configuration may call from its own thread, and the log and
  // the store belong to the main thread.
  ExecuteOnMainThread.Enqueue([this, feed] {
    engine::log::Info("Init Cross Ads");
    ParseFeed(feed);
  });
}

void CrossAdsManager::Update() { ExecuteOnMainThread.DrainAll(); }

void CrossAdsManager::OnDestroy() {
  ExecuteOnMainThread.Clear();
  SingletonServices<CrossAdsManager>::OnDestroy();
}

void CrossAdsManager::ParseFeed(const std::string& feed) {
  if (feed.empty()) return;
  game::CrossAdsFeed parsed = game::ParseCrossAdsFeed(feed);
  // A second feed in one run replaces the first: appending would count its entries twice.
  listCrossAdsInfo = std::move(parsed.entries);
  if (!parsed.complete) {
    // Nothing is stored or fetched from a feed that does not read to its end.
    engine::log::Error("Cross Ads: " + parsed.error + "; the feed is not used");
    return;
  }
  if (!listCrossAdsInfo.empty()) CrossAdsTotal(static_cast<int>(listCrossAdsInfo.size()));
  for (size_t i = 0; i < listCrossAdsInfo.size(); ++i) {
    const CrossAdsInfo& info = listCrossAdsInfo[i];
    const int position = static_cast<int>(i);
    std::optional<CrossAdsInfo> stored = LoadCrossAdsInfo(position);
    if (stored && stored->id == info.id && FileExists(GetCachePath(info))) continue;
    // An older file of this id stays until the new one is whole: the download replaces it.
    DownloadVideo(info, position);
  }
}

int CrossAdsManager::CrossAdsTotal() const { return game::Prefs().GetInt(CROSS_ADS_TOTAL, 0); }
void CrossAdsManager::CrossAdsTotal(int value) { game::Prefs().SetInt(CROSS_ADS_TOTAL, value); }

std::optional<CrossAdsInfo> CrossAdsManager::LoadCrossAdsInfo(int i) const {
  std::string text = game::Prefs().GetString(CROSS_ADS_INFO + std::to_string(i), "");
  if (text.empty()) return std::nullopt;
  auto info = game::DecodeCrossAdsInfo(text);
  if (!info) engine::log::Error("Can't load Cross Ads Info");
  return info;
}

void CrossAdsManager::SaveCrossAdsInfo(const CrossAdsInfo& info, int i) {
  engine::Preferences& prefs = game::Prefs();
  prefs.SetString(CROSS_ADS_INFO + std::to_string(i), game::EncodeCrossAdsInfo(info));
  prefs.Save();
}

std::string CrossAdsManager::GetCachePath(const CrossAdsInfo& info) const {
  std::filesystem::path folder = game::AppDataFolder();
  // Ids are feed ids (digits only) or stored ones read back under the same rule; this is the
  // last gate before a file name, so a negative id from anywhere else is refused here too.
  if (folder.empty() || info.id < 0) return {};
  std::string path = VideoCachePath;
  path.replace(path.find("{0}"), 3, std::to_string(info.id));
  return folder.string() + path;
}

void CrossAdsManager::DownloadVideo(const CrossAdsInfo& info, int i) {
  if (info.videoUrl.empty()) return;
  std::string path = GetCachePath(info);
  if (path.empty()) {
    engine::log::Warning("Download Error: no app data folder to keep the video in");
    return;
  }
  engine::log::Info("Downloading..." + engine::net::LoggableUrl(info.videoUrl));
  engine::Handle<CrossAdsManager> self(this);
  HttpClient().Download(info.videoUrl, path, [self, info, i](engine::net::HttpResult result) {
    if (!result.ok) {
      engine::log::Warning("Download Error: " + engine::log::OneLine(result.error));
      return;
    }
    // The file is whole on disk already; a manager gone meanwhile leaves the position unstored,
    // so the next run fetches it again.
    if (!self) return;
    self->SaveCrossAdsInfo(info, i);
    engine::log::Info("Completed Download!");
  });
}

std::vector<CrossAdsInfo> CrossAdsManager::CachedEntries() const {
  std::vector<CrossAdsInfo> out;
  const int total = CrossAdsTotal();
  for (int i = 0; i < total; ++i)
    if (auto info = LoadCrossAdsInfo(i); info && FileExists(GetCachePath(*info))) out.push_back(std::move(*info));
  return out;
}

bool CrossAdsManager::PickCachedEntry() {
  std::vector<CrossAdsInfo> cached = CachedEntries();
  if (cached.empty()) return false;
  input = cached[static_cast<size_t>(world().random().Range(0, static_cast<int>(cached.size())))];
  return true;
}

void CrossAdsManager::LoadLinkGame() {
  if (game::HasNetworkConnection()) {
    if (input) game::OpenLink(input->gameUrl);
    return;
  }
  if (textGameName) textGameName->text = game::Tr("crossads.offline");
}
