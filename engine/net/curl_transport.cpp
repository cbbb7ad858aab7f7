// Natively: one worker thread per transfer, each with its own curl handle (downloads run side by
// side). The workers never touch the game or the log; they only hand their result back.
#if !defined(__EMSCRIPTEN__)

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/net/file_replacement.h"
#include "engine/net/transport.h"

namespace engine::net {

namespace {

constexpr const char* kProtocols = "http,https";

struct Sink {
  const HttpOptions* options = nullptr;
  const std::atomic<bool>* cancel = nullptr;
  std::string* body = nullptr;         // to memory
  FileReplacement* file = nullptr;     // to a file
  std::string error;                   // set when a write was refused
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  size_t n = size * count;
  if (sink->file) {
    if (!sink->file->Write(data, n, sink->error)) return 0;  // curl stops with a write error
  } else {
    if (sink->body->size() + n > sink->options->maxBodyBytes) {
      sink->error = "the response is larger than " + std::to_string(sink->options->maxBodyBytes) + " bytes";
      return 0;
    }
    sink->body->append(data, n);
  }
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* sink = static_cast<Sink*>(user);
  return sink->cancel->load(std::memory_order_relaxed) ? 1 : 0;  // non-zero aborts the transfer
}

HttpResult RunTransfer(const TransferRequest& request, const HttpOptions& options, const std::atomic<bool>& cancel) {
  HttpResult result;
  FileReplacement file;
  Sink sink;
  sink.options = &options;
  sink.cancel = &cancel;
  sink.body = &result.body;
  if (!request.target.empty()) {
    if (!file.Open(request.target, result.error)) return result;
    sink.file = &file;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.error = "cannot start a transfer";
    return result;
  }
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  // Only http(s), also after a redirect (a Location of file:// or ftp:// is refused).
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kProtocols);
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, options.maxRedirects);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedBytesPerSecond);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.lowSpeedSeconds);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // threads: no SIGALRM for name-lookup timeouts
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "LongReach/1");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);

  CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  result.status = status;

  if (code != CURLE_OK) {
    if (!sink.error.empty()) result.error = sink.error;
    else if (code == CURLE_ABORTED_BY_CALLBACK) result.error = "cancelled";
    else result.error = errorText[0] ? errorText : curl_easy_strerror(code);
  } else if (status < 200 || status > 299) {
    result.error = StatusError(status);
  } else if (sink.file && !file.Commit(result.error)) {
    // the error says why the file could not be put in place
  } else {
    result.ok = true;
  }
  if (!result.ok) result.body.clear();
  return result;  // an uncommitted temporary is removed with `file`
}

class CurlTransport final : public Transport {
 public:
  explicit CurlTransport(const HttpOptions& options) : options_(options) {
    static std::once_flag once;  // curl's global set-up is not thread-safe: first use, main thread
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  }

  ~CurlTransport() override {
    cancel_.store(true);
    for (auto& worker : workers_) worker.thread.join();
  }

  void Start(TransferRequest request, Finish finish) override {
    Reap();
    workers_.emplace_back();
    Worker& worker = workers_.back();
    worker.thread = std::thread([this, &done = worker.done, request = std::move(request), finish = std::move(finish)] {
      HttpResult result = RunTransfer(request, options_, cancel_);
      if (!cancel_.load()) finish(std::move(result));
      done.store(true, std::memory_order_release);
    });
  }

 private:
  struct Worker {
    std::thread thread;
    std::atomic<bool> done{false};
  };

  // Joins the workers that have finished, so a long run does not collect threads.
  void Reap() {
    for (auto it = workers_.begin(); it != workers_.end();) {
      if (it->done.load(std::memory_order_acquire)) {
        it->thread.join();
        it = workers_.erase(it);
      } else {
        ++it;
      }
    }
  }

  const HttpOptions options_;
  std::atomic<bool> cancel_{false};
  std::list<Worker> workers_;  // a list: a worker's `done` flag keeps its address
};

}  // namespace

std::unique_ptr<Transport> MakeTransport(const HttpOptions& options) {
  return std::make_unique<CurlTransport>(options);
}

}  // namespace engine::net

#endif
