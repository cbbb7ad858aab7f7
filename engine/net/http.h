// HTTP(S) GET off the main thread. A request runs on a worker (natively libcurl, in the browser
// its fetch) and its result comes back on the main thread: the World's frame pumps the delivery
// queue first thing (BeginFrame), so a callback never runs inside Get or Download and always on
// the thread that runs the game.
//
//   world.AddService<engine::net::Http>();
//   http.Get("https://example.org/feed", [](engine::net::HttpResult r) { if (r.ok) Use(r.body); });
//   http.Download(url, dataDir / "cache7.mp4", [](engine::net::HttpResult r) { ... });
//
// Only http and https are fetched, redirects included; any other URL is refused with one log line
// and an error result, and no request is made. Statuses outside 200-299 are failures. A download
// writes to a temporary file beside its target and renames it over the target only when the body
// is complete and flushed, so a failure never leaves a partial file and keeps an older target.
// The log never sees a URL's query string (it may hold a key): scheme, host and path only.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/net/delivery_queue.h"

namespace engine::net {

struct HttpOptions {
  long connectTimeoutSeconds = 15;
  // A transfer slower than `lowSpeedBytesPerSecond` for `lowSpeedSeconds` is aborted as stalled.
  long lowSpeedBytesPerSecond = 1;
  long lowSpeedSeconds = 30;
  long maxRedirects = 5;
  // A body to memory larger than this fails (a download to a file has no cap).
  size_t maxBodyBytes = size_t{64} << 20;
};

struct HttpResult {
  bool ok = false;     // a 2xx status and the whole body
  long status = 0;     // the final response's status; 0 when none came
  std::string body;    // Get only
  std::string error;   // why it failed; empty when ok
};

using HttpDone = std::function<void(HttpResult)>;

class Transport;

class Http final : public System {
 public:
  explicit Http(HttpOptions options = {});
  // Transfers still running are cancelled and waited for; their results are dropped.
  ~Http() override;
  Http(const Http&) = delete;
  Http& operator=(const Http&) = delete;

  // `done` runs on the main thread, in a later pump, exactly once.
  void Get(const std::string& url, HttpDone done);
  void Download(const std::string& url, const std::filesystem::path& target, HttpDone done);

  // Runs the results that have arrived (the World calls it at the start of every frame).
  size_t Pump() { return delivered_.Pump(); }
  // Waits up to `limit` for a result to arrive (for tools and tests between frames).
  bool WaitForDelivery(std::chrono::milliseconds limit) const { return delivered_.WaitForPost(limit); }
  // Requests started and not yet handed to their callback.
  size_t pending() const { return pending_; }
  const HttpOptions& options() const { return options_; }

  int order() const override { return -100; }  // before input, so results land before the frame
  void BeginFrame() override { Pump(); }

 private:
  struct Request;
  void Start(const std::string& url, std::filesystem::path target, HttpDone done);

  HttpOptions options_;
  DeliveryQueue delivered_;
  size_t pending_ = 0;
  std::unique_ptr<Transport> transport_;  // after the queue: destroyed (and joined) first
};

}  // namespace engine::net
