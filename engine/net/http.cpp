/*
 * Get and Download share Start, which wraps the caller's callback so that transfer results and
 * refusals alike travel through the delivery queue. pending_ rises when a request is made and
 * falls when its delivery runs in Pump, never on a worker, so it needs no lock.
 */
#include "engine/net/http.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/net/transport.h"
#include "engine/net/url.h"

namespace engine::net {

std::string StatusError(long status) { return "HTTP " + std::to_string(status); }

Http::Http(HttpOptions options) : options_(options), transport_(MakeTransport(options_)) {}

Http::~Http() { transport_.reset(); }

void Http::Get(const std::string& url, HttpDone done) { Start(url, {}, std::move(done)); }

void Http::Download(const std::string& url, const std::filesystem::path& target, HttpDone done) {
  if (target.empty()) {
    ++pending_;
    // To the transport an empty target means a body in memory, so this case is answered before
    // Start. Posting the error keeps the callback from running inside Download.
    delivered_.Post([this, done = std::move(done)]() mutable {
      --pending_;
      HttpResult r;
      r.error = "no file to download to";
      if (done) done(std::move(r));
    });
    return;
  }
  Start(url, target, std::move(done));
}

void Http::Start(const std::string& url, std::filesystem::path target, HttpDone done) {
  ++pending_;
  // The result is handed over on the main thread; the queue outlives every worker (the
  // transport joins them first), so posting from a worker is always safe.
  auto deliver = [this, done = std::move(done)](HttpResult r) mutable {
    delivered_.Post([this, done = std::move(done), r = std::move(r)]() mutable {
      --pending_;
      if (done) done(std::move(r));
    });
  };
  if (FetchableScheme(url).empty()) {
    log::Warning("http: refused " + LoggableUrl(url) + " (only http and https URLs are fetched)");
    HttpResult r;
    r.error = "only http and https URLs are fetched";
    deliver(std::move(r));
    return;
  }
  transport_->Start({url, std::move(target)}, std::move(deliver));
}

}  // namespace engine::net
