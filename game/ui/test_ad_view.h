// The test ads of the simulated ad network, drawn by the game: a full-screen creative (a made-up
// game's poster under a "TEST AD" badge and the format's name) with a countdown and a close
// button, and a banner strip at the bottom. While a full-screen ad is up the game is paused
// (time scale 0, whatever sets it meanwhile), the music waits and the board is locked; all three
// come back as they were when it closes.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/services/ad_screen.h"

namespace engine {
class GameObject;
class TypeRegistry;
}  // namespace engine
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
class BaseButton;

class TestAdView : public engine::Component, public game::AdScreen {
 public:
  engine::Handle<engine::GameObject> screen;
  engine::Handle<engine::ui::Image> creative;
  engine::Handle<engine::ui::Text> txtTitle;
  engine::Handle<engine::ui::Text> txtTagline;
  engine::Handle<engine::ui::Text> txtBadge;
  engine::Handle<engine::ui::Text> txtFormat;
  engine::Handle<engine::GameObject> countdown;
  engine::Handle<engine::ui::Image> countdownRing;
  engine::Handle<engine::ui::Text> txtCountdown;
  engine::Handle<engine::ui::Image> progress;
  engine::Handle<engine::ui::Text> txtProgress;
  engine::Handle<engine::ui::Text> txtCta;
  engine::Handle<BaseButton> btnClose;
  engine::Handle<engine::GameObject> banner;
  engine::Handle<engine::ui::Text> txtBanner;
  engine::Handle<engine::ui::Text> txtBannerBadge;

  const char* TypeName() const override { return "TestAdView"; }
  void Awake() override;
  void OnDestroy() override;

  void Draw(const game::AdFrame& frame) override;
  bool up() const { return up_; }

 private:
  void Open(const game::TestAdState& ad);
  void Fill(const game::TestAdState& ad);
  void HoldPause();
  void Release();

  bool up_ = false;
  float restoreScale_ = 1;  // the time scale to give back on close
};

void RegisterTestAdComponents(engine::TypeRegistry& types);
