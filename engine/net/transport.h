// The platform half of the HTTP client: runs one GET and reports its result from whatever thread
// it finished on. Natively a worker thread per transfer over libcurl (curl_transport.cpp); in the
// browser its fetch (fetch_transport.cpp).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/net/http.h"

namespace engine::net {

struct TransferRequest {
  std::string url;
  std::filesystem::path target;  // empty: the body to memory
};

class Transport {
 public:
  using Finish = std::function<void(HttpResult)>;
  virtual ~Transport() = default;
  // `finish` is called exactly once unless the transport is destroyed first.
  virtual void Start(TransferRequest request, Finish finish) = 0;
};

std::unique_ptr<Transport> MakeTransport(const HttpOptions& options);

// A status outside 200-299 as an error text ("HTTP 404").
std::string StatusError(long status);

}  // namespace engine::net
