// A small HTTP server on 127.0.0.1 (a free port) for the client's tests: fixed routes for the
// cases a real network produces (errors, redirects, loops, stalls, dropped connections), and a
// count of the requests each path received.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace net_test {

class LocalServer {
 public:
  LocalServer() {
    Route("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    Route("/notfound", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("nope", "text/plain");
    });
    Route("/fail", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("broken", "text/plain");
    });
    Route("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
    Route("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    Route("/toftp", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("ftp://127.0.0.1/x"); });
    Route("/tofile", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
    // 10 bytes of a promised 1000, then nothing until the test ends.
    Route("/stall", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(1000, "application/octet-stream",
                               [this](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset == 0) return sink.write("0123456789", 10);
                                 while (!released_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                 return false;
                               });
    });
    // 100 bytes of a promised 1000, then the connection is closed.
    Route("/drop", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(1000, "application/octet-stream", [](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset > 0) return false;
        std::string part(100, 'x');
        return sink.write(part.data(), part.size());
      });
    });
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      httplib::Server::Handler handler;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        ++hits_[req.path];
        if (auto it = routes_.find(req.path); it != routes_.end()) handler = it->second;
      }
      if (handler) handler(req, res);
      else res.status = 404;
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    // Bound and listening already: connections wait in the backlog until the loop accepts them.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A stop() that comes before the accept loop runs is lost, and the loop would then never end:
    // the server counts as up only once its loop runs.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LocalServer() {
    released_.store(true);
    server_.stop();
    thread_.join();
  }

  // Serves `body` at `path` (a video of a cross-promotion test, say).
  void Serve(const std::string& path, std::string body, int status = 200) {
    Route(path, [body = std::move(body), status](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_content(body, "application/octet-stream");
    });
  }
  // Routes may be added while the server runs: one catch-all handler looks them up.
  void Route(const std::string& path, httplib::Server::Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = std::move(handler);
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int Hits(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
  }
  int TotalHits() const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (auto& [path, count] : hits_) n += count;
    return n;
  }
  int port() const { return port_; }

 private:
  httplib::Server server_;
  std::thread thread_;
  std::atomic<bool> released_{false};
  mutable std::mutex mutex_;
  std::map<std::string, httplib::Server::Handler> routes_;
  std::map<std::string, int> hits_;
  int port_ = 0;
};

}  // namespace net_test
