// Results of work done on other threads, handed to the main thread. Any thread posts; the main
// thread pumps once a frame and runs what was posted, oldest first.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace engine::net {

class DeliveryQueue {
 public:
  using Delivery = std::function<void()>;

  void Post(Delivery delivery);
  // Runs what was posted before the call; what those deliveries post waits for the next pump,
  // so a delivery that posts again cannot keep one frame busy forever. Returns how many ran.
  size_t Pump();
  size_t size() const;
  // Blocks until something is waiting or `limit` has passed (a tool or test waiting for a
  // worker between frames, instead of spinning); true when something is waiting.
  bool WaitForPost(std::chrono::milliseconds limit) const;
  // Drops what is waiting without running it.
  void Clear();

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable posted_;
  std::deque<Delivery> waiting_;
};

}  // namespace engine::net
