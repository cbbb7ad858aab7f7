/*
 * Draws the state the ad provider hands over and keeps the game still while a full-screen ad is
 * up. The first Draw with such an ad goes through Open, each one then refreshes the counters in
 * Fill and renews the pause in HoldPause, and the first Draw without it calls Release. Open and
 * Release are a pair around up_: the time scale, the music and the board lock taken by one are
 * given back by the other.
 */
#include "game/ui/test_ad_view.h"

#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/reflect.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/board/play_flags.h"
#include "game/support/sound_manager.h"
#include "game/support/strings.h"
#include "game/ui/widgets.h"

using game::AdKind;

namespace {

// The made-up game each format advertises, and its poster.
struct Creative {
  const char* sprite;
  const char* title;
  const char* tagline;
  const char* format;
};

Creative CreativeOf(AdKind kind) {
  switch (kind) {
    case AdKind::Rewarded:
      return {"Ads/creative_rewarded", "ads.poster.rewarded.title", "ads.poster.rewarded.tagline", "ads.format.rewarded"};
    case AdKind::AppOpen:
      return {"Ads/creative_appopen", "ads.poster.appopen.title", "ads.poster.appopen.tagline", "ads.format.appopen"};
    case AdKind::Interstitial:
    // A banner has no poster of its own here, so it shares the interstitial's entry below.
    case AdKind::Banner: break;
  }
  return {"Ads/creative_interstitial", "ads.poster.interstitial.title", "ads.poster.interstitial.tagline",
          "ads.format.interstitial"};
}

// Rounds up, so a count reads 1 until the time is over: 2.4 gives "3". Subtracting 1e-6 absorbs
// floating-point noise, so 3.0000001 gives "3" and not "4"; zero and negative times give "0".
std::string WholeSeconds(double seconds) {
  return std::to_string(static_cast<int>(std::ceil(seconds > 0 ? seconds - 1e-6 : 0)));
}

void SetText(engine::ui::Text* t, const std::string& text) {
  if (t) t->text = text;
}

// Draw repeats these calls with the same values, so an object already in the wanted state is left
// alone.
void SetActive(engine::GameObject* go, bool active) {
  if (go && go->activeSelf() != active) go->SetActive(active);
}

// Null when there is no sound manager or no background source; callers then skip the music.
engine::AudioSource* Music() {
  auto* sm = SoundManager::Instance();
  return sm ? sm->backgroundSound.get() : nullptr;
}

}  // namespace

void TestAdView::Awake() {
  Registered<game::AdScreen>::Set(this, this);
  if (auto* b = btnClose.get()) {
    b->onClick.AddListener(this, [this] {
      // Only asks the provider to close. The screen comes down when Draw receives a frame without
      // a full-screen ad.
      if (auto* ads = world().Get<game::AdProvider>()) ads->CloseAd();
    });
  }
  SetText(txtBannerBadge.get(), game::Tr("ads.test_ad"));
  SetText(txtBanner.get(), game::Tr("ads.banner.text"));
}

void TestAdView::OnDestroy() {
  // A view destroyed in mid-ad would otherwise leave the game paused, the music stopped and the
  // board locked.
  if (up_) Release();
  Registered<game::AdScreen>::Clear(this);
}

void TestAdView::Draw(const game::AdFrame& frame) {
  if (frame.fullScreen) {
    // Open must run before HoldPause, because it reads the time scale that HoldPause sets to 0.
    if (!up_) Open(*frame.fullScreen);
    Fill(*frame.fullScreen);
    HoldPause();
  } else if (up_) {
    Release();
  }
  SetActive(banner.get(), frame.bannerVisible);
}

void TestAdView::Open(const game::TestAdState& ad) {
  up_ = true;
  restoreScale_ = world().timeScale();
  Creative c = CreativeOf(ad.kind);
  if (auto* img = creative.get()) img->sprite = c.sprite;
  SetText(txtTitle.get(), game::Tr(c.title));
  SetText(txtTagline.get(), game::Tr(c.tagline));
  SetText(txtBadge.get(), game::Tr("ads.test_ad"));
  SetText(txtFormat.get(), game::Tr(c.format) + " · " + ad.network);
  SetText(txtCta.get(), game::Tr("ads.play_now"));
  SetActive(screen.get(), true);
  if (auto* music = Music()) music->Pause();
  // The lock is held in the name of this game object, and Release must unlock with the same one.
  if (auto* flags = PlayFlags::Current()) flags->IsLockHande.Lock(gameObject());
}

void TestAdView::Fill(const game::TestAdState& ad) {
  const bool rewarded = ad.kind == AdKind::Rewarded;
  // The ring counts down to the reward (rewarded) or to the close button (the others), and
  // gives its corner to the close button when that shows; the caption keeps the count.
  const double until = rewarded ? ad.duration : ad.closeAfter;
  // A rewarded ad stops counting once the reward is earned, even if it cannot be closed yet.
  const bool counting = !ad.closable && !(rewarded && ad.rewarded);
  SetActive(countdown.get(), counting);
  // With 30 s to wait and 12 s elapsed, the ring is at 0.6 and the number reads 18, while the
  // progress bar below stands at 0.4.
  if (counting) {
    if (auto* ring = countdownRing.get())
      ring->fillAmount = until > 0 ? static_cast<float>(1 - ad.elapsed / until) : 0;
    SetText(txtCountdown.get(), WholeSeconds(until - ad.elapsed));
  }
  if (auto* b = btnClose.get()) SetActive(b->gameObject(), ad.closable);
  if (auto* bar = progress.get()) {
    // A wait of zero counts as complete, which avoids the division; time past the end is capped at
    // a full bar.
    double shown = until > 0 ? ad.elapsed / until : 1;
    bar->fillAmount = static_cast<float>(shown < 1 ? shown : 1);
  }
  // A rewarded ad that can be closed before the reward is earned gets its own caption, warning
  // that closing loses it.
  std::string caption;
  if (rewarded) caption = ad.rewarded ? game::Tr("ads.reward_earned")
                                      : game::Tr(ad.closable ? "ads.reward_lost_if_closed" : "ads.reward_in",
                                                 WholeSeconds(ad.duration - ad.elapsed));
  else caption = ad.closable ? game::Tr("ads.close_now") : game::Tr("ads.close_in", WholeSeconds(ad.closeAfter - ad.elapsed));
  SetText(txtProgress.get(), caption);
}

// Whatever sets the time scale while the ad is up (a popup's timer on real time), the ad keeps
// the game paused and gives that time scale back when it closes.
void TestAdView::HoldPause() {
  float scale = world().timeScale();
  // Zero is normally this method's own pause from an earlier Draw. Saving it would make Release
  // give back 0 and leave the game stopped.
  if (scale == 0) return;
  restoreScale_ = scale;
  world().SetTimeScale(0);
}

void TestAdView::Release() {
  up_ = false;
  SetActive(screen.get(), false);
  world().SetTimeScale(restoreScale_);
  if (auto* music = Music()) music->UnPause();
  if (auto* flags = PlayFlags::Current()) flags->IsLockHande.Unlock(gameObject());
}

void RegisterTestAdComponents(engine::TypeRegistry& types) {
  types.Register<TestAdView>("TestAdView")
      .Field("screen", &TestAdView::screen)
      .Field("creative", &TestAdView::creative)
      .Field("txtTitle", &TestAdView::txtTitle)
      .Field("txtTagline", &TestAdView::txtTagline)
      .Field("txtBadge", &TestAdView::txtBadge)
      .Field("txtFormat", &TestAdView::txtFormat)
      .Field("countdown", &TestAdView::countdown)
      .Field("countdownRing", &TestAdView::countdownRing)
      .Field("txtCountdown", &TestAdView::txtCountdown)
      .Field("progress", &TestAdView::progress)
      .Field("txtProgress", &TestAdView::txtProgress)
      .Field("txtCta", &TestAdView::txtCta)
      .Field("btnClose", &TestAdView::btnClose)
      .Field("banner", &TestAdView::banner)
      .Field("txtBanner", &TestAdView::txtBanner)
      .Field("txtBannerBadge", &TestAdView::txtBannerBadge);
}
