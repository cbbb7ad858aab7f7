// Opening a link (store page, privacy policy, a promoted game). The game only asks; the app says
// how a link is opened on its platform. Every request writes a `url` trace line.
#pragma once

#include <functional>
#include <string>

namespace game {

using LinkOpener = std::function<void(const std::string& url)>;

// Set by the app (a browser or store hand-off) or by a test; empty: links are only traced.
void SetLinkOpener(LinkOpener opener);
// No result: the game never checks that a browser or store opened.
void OpenLink(const std::string& url);

}  // namespace game
