/*
 * Callbacks wait in a mutex-guarded list. Pump and Clear swap the whole list out under the lock
 * and deal with it after unlocking, so a delivery may call back into the queue without deadlock.
 */
#include "engine/net/delivery_queue.h"

#include <utility>

namespace engine::net {

void DeliveryQueue::Post(Delivery delivery) {
  // Calling an empty std::function throws, so it must not reach Pump.
  if (!delivery) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back(std::move(delivery));
  }
  posted_.notify_all();
}

size_t DeliveryQueue::Pump() {
  std::deque<Delivery> batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    batch.swap(waiting_);
  }
  for (auto& delivery : batch) delivery();
  return batch.size();
}

size_t DeliveryQueue::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return waiting_.size();
}

bool DeliveryQueue::WaitForPost(std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate is tested before sleeping too, so an earlier post returns at once.
  return posted_.wait_for(lock, limit, [this] { return !waiting_.empty(); });
}

void DeliveryQueue::Clear() {
  std::deque<Delivery> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    dropped.swap(waiting_);
  }
  // Captures are released outside the lock: their destructors may post.
}

}  // namespace engine::net
