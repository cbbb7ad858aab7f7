// Where the simulated ad network's test ads are drawn. The network keeps every ad's clock and
// rules; the screen only shows what it is given, once a frame, and sends the viewer's close
// request back through AdProvider::CloseAd. The ui layer implements it and registers it.
#pragma once

#include <optional>
#include <string>

#include "game/services/ad_provider.h"
#include "game/support/registered.h"

namespace game {

// A full-screen test ad on screen.
struct TestAdState {
  AdKind kind = AdKind::Interstitial;
  std::string network;     // who served it
  std::string format;      // the format name of the network
  double elapsed = 0;      // real seconds since it showed
  double closeAfter = 0;   // when the close button shows
  double duration = 0;     // rewarded: when the reward is earned
  bool closable = false;   // the close button shows
  bool rewarded = false;   // the reward has been earned
};

struct AdFrame {
  std::optional<TestAdState> fullScreen;
  bool bannerVisible = false;
  std::string bannerNetwork;
};

class AdScreen {
 public:
  virtual void Draw(const AdFrame& frame) = 0;
  static AdScreen* Current() { return Registered<AdScreen>::Get(); }

 protected:
  ~AdScreen() = default;
};

}  // namespace game
