// In the browser: the page's fetch (emscripten_fetch), whose callbacks arrive on the main thread
// between frames. The browser follows redirects itself and refuses to leave http(s); it has no
// low-speed limit, so a stall ends only by the browser's own timeouts or the connect timeout
// taken as a whole-transfer bound of `lowSpeedSeconds` + `connectTimeoutSeconds`.
#if defined(__EMSCRIPTEN__)

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <memory>
#include <utility>

#include "engine/net/file_replacement.h"
#include "engine/net/transport.h"

namespace engine::net {

namespace {

struct Context {
  Transport::Finish finish;
  std::filesystem::path target;
  std::shared_ptr<bool> alive;  // false once the transport is gone: the result is dropped
};

HttpResult ResultOf(emscripten_fetch_t* fetch, const Context& context) {
  HttpResult result;
  result.status = fetch->status;
  if (fetch->status < 200 || fetch->status > 299) {
    result.error = fetch->status == 0 ? std::string("the request failed") : StatusError(fetch->status);
    return result;
  }
  const size_t size = static_cast<size_t>(fetch->numBytes);  // wasm32: size_t is 32 bits
  if (context.target.empty()) {
    result.body.assign(fetch->data, size);
    result.ok = true;
    return result;
  }
  FileReplacement file;
  if (file.Open(context.target, result.error) && file.Write(fetch->data, size, result.error) &&
      file.Commit(result.error))
    result.ok = true;
  return result;
}

void OnDone(emscripten_fetch_t* fetch) {
  std::unique_ptr<Context> context(static_cast<Context*>(fetch->userData));
  if (*context->alive) context->finish(ResultOf(fetch, *context));
  emscripten_fetch_close(fetch);
}

class FetchTransport final : public Transport {
 public:
  explicit FetchTransport(const HttpOptions& options) : options_(options) {}
  ~FetchTransport() override { *alive_ = false; }

  void Start(TransferRequest request, Finish finish) override {
    // Under node (the browser build's headless runs) there is no XMLHttpRequest to fetch with.
    if (!EM_ASM_INT({ return typeof XMLHttpRequest !== 'undefined' ? 1 : 0; })) {
      HttpResult result;
      result.error = "no fetch in this environment";
      finish(std::move(result));
      return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>((options_.connectTimeoutSeconds + options_.lowSpeedSeconds) * 1000);
    attr.onsuccess = OnDone;
    attr.onerror = OnDone;
    attr.userData = new Context{std::move(finish), std::move(request.target), alive_};
    emscripten_fetch(&attr, request.url.c_str());
  }

 private:
  const HttpOptions options_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<Transport> MakeTransport(const HttpOptions& options) {
  return std::make_unique<FetchTransport>(options);
}

}  // namespace engine::net

#endif
