/*
 * Maps each AdKind to its trace name; a value outside the four kinds gives "unknown".
 */
#include "game/services/ad_provider.h"

namespace game {

const char* AdKindName(AdKind kind) {
  switch (kind) {
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Rewarded: return "rewarded";
    case AdKind::AppOpen: return "appopen";
    case AdKind::Banner: return "banner";
  }
  return "unknown";
}

}  // namespace game
