#include "game/services/cross_ads_manager.h"

#include <filesystem>
#include <utility>

#include "engine/assets/prefab.h"
#include "engine/core/log.h"
#include "engine/net/http.h"
#include "engine/net/url.h"
#include "engine/store/preferences.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "engine/video/video_player.h"
#include "game/services/cross_ads_panel.h"
#include "game/services/device_services.h"
#include "game/services/link_opener.h"
#include "game/support/resources_cache.h"
#include "game/support/runtime.h"
#include "game/support/strings.h"

namespace {

// The world's HTTP client, added on first use (the app installs its own at start-up).
engine::net::Http& HttpClient() {
  engine::World& w = game::World();
  if (auto* http = w.Get<engine::net::Http>()) return *http;
  return w.AddService<engine::net::Http>();
}

// The id of the pending showing and its grow tweens: a new showing or a hiding cancels them.
constexpr const char* kShowingId = "CrossAdsShowing";

engine::GameObject* Instantiate(const char* path, engine::GameObject* parent) {
  auto prefab = ResourcesCache::LoadPrefab(path);
  if (!prefab) {
    engine::log::Error(std::string("Cross Ads: no asset \"") + path + "\"");
    return nullptr;
  }
  return prefab->Instantiate(game::World(), parent);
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

void CrossAdsManager::Start() {
  auto* player = gameObject()->GetComponent<engine::VideoPlayer>();
  if (!player) player = gameObject()->AddComponent<engine::VideoPlayer>();
  player->isLooping = true;  // the player has no sound of its own: the promotion is silent
  player->targetTexture = kViewTexture;
  videoPlayer = player;
  setUp_ = true;
  if (MakePanel()) HideCrossAds();
}

bool CrossAdsManager::MakePanel() {
  // The canvas draws in screen space over the main camera's view, so it needs no camera of its
  // own; the panel only waits there until a screen asks for it.
  if (!canvas_) canvas_ = Instantiate(kCanvasPrefab, gameObject());
  engine::GameObject* canvas = canvas_.get();
  engine::GameObject* panelObject = canvas ? Instantiate(kPanelPrefab, canvas) : nullptr;
  CrossAdsPanel* panel = panelObject ? panelObject->GetComponent<CrossAdsPanel>() : nullptr;
  if (!panel) {
    if (panelObject) engine::log::Error(std::string("Cross Ads: \"") + kPanelPrefab + "\" has no CrossAdsPanel");
    return false;
  }
  crossAdsPanel = panel;
  engine::log::Info("Cross Ads: panel ready");
  viewFrame = panel->viewFrame;
  textGameName = panel->textGameName;
  objCrossAds = panel->objCrossAds;
  engine::GameObject* frame = viewFrame.get();
  if (!frame) return true;
  auto* group = frame->GetComponent<engine::ui::CanvasGroup>();
  viewFrameCanvasGroup = group ? group : frame->AddComponent<engine::ui::CanvasGroup>();
  if (auto* image = frame->GetComponent<engine::ui::Image>()) image->SetNativeSize();
  frame->transform().SetLocalScale({0, 0, 0});
  viewFrameCanvasGroup->alpha = 0;
  return true;
}

void CrossAdsManager::ShowCrossAds(engine::ui::RectTransform* container, float delay) {
  if (container) container->gameObject()->SetAsLastSibling();
  // A panel that went down with a screen that held it is made again: there is one per run, but
  // never none once the manager is up.
  if (setUp_ && !crossAdsPanel) MakePanel();
  CrossAdsPanel* panel = crossAdsPanel.get();
  engine::GameObject* frame = viewFrame.get();
  if (!panel || !frame || !container) return;
  KillShowing();
  engine::Handle<CrossAdsManager> self(this);
  panel->OnClickCross = [self] {
    if (self) self->LoadLinkGame();
  };
  engine::GameObject* panelObject = panel->gameObject();
  panelObject->SetParent(container->gameObject(), false);
  panelObject->transform().SetLocalPosition({0, 0, 0});
  panelObject->transform().SetLocalRotation(0);
  frame->transform().SetLocalScale({0, 0, 0});
  frame->transform().SetLocalPosition({0, 0, 0});
  if (auto* group = viewFrameCanvasGroup.get()) group->alpha = 0;
  // The content comes in with the frame: until then the card shows nothing of an earlier game.
  frame->SetActive(false);
  if (auto* content = objCrossAds.get()) content->SetActive(false);
  panelObject->SetActive(true);
  if (!PickCachedEntry()) return;
  if (auto* player = videoPlayer.get()) {
    player->Stop();
    player->url = GetCachePath(*input);
  }
  game::Tweens().DelayedCall(self, delay, [self] {
    if (self) self->GrowIn();
  }).SetId(kShowingId);
}

void CrossAdsManager::GrowIn() {
  engine::GameObject* frame = viewFrame.get();
  if (!frame) return;
  if (auto* content = objCrossAds.get()) {
    content->SetActive(true);
    content->transform().SetLocalScale({1, 1, 1});
  }
  frame->SetActive(true);
  engine::Tweens& tweens = game::Tweens();
  const CrossAdsPanel* panel = crossAdsPanel.get();
  auto grow = tweens.Scale(frame, {1, 1, 1}, kGrowDuration).SetId(kShowingId);
  if (panel && !panel->curveIn.keys.empty()) grow.SetEase(panel->curveIn.AsEase());
  if (auto* group = viewFrameCanvasGroup.get())
    engine::ui::DoFade(tweens, group, 1, kGrowDuration).SetEase(engine::Ease::InQuad).SetId(kShowingId);
  if (auto* player = videoPlayer.get()) player->Play();
  if (auto* label = textGameName.get()) label->text = input ? input->gameName : std::string();
}

void CrossAdsManager::KillShowing() { game::Tweens().Kill(kShowingId); }

void CrossAdsManager::HideCrossAds() {
  CrossAdsPanel* panel = crossAdsPanel.get();
  if (!panel) return;
  KillShowing();
  panel->gameObject()->SetActive(false);
  if (auto* frame = viewFrame.get()) frame->SetActive(false);
  if (auto* content = objCrossAds.get()) content->SetActive(false);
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
