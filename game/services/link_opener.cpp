/*
 * Writes the trace line first, when a world exists, then hands the link to the process-wide opener
 * if one is set.
 */
#include "game/services/link_opener.h"

#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "game/support/runtime.h"

namespace game {

namespace {
LinkOpener& Opener() {
  static LinkOpener opener;
  return opener;
}
}  // namespace

void SetLinkOpener(LinkOpener opener) { Opener() = std::move(opener); }

void OpenLink(const std::string& url) {
  if (HasWorld()) engine::TraceLine(World().trace(), "url").Str("url", url);
  if (auto& open = Opener()) open(url);
}

}  // namespace game
