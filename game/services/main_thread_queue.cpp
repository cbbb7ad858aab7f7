/*
 * Passes actions between threads through a deque whose mutex is held just while the deque is
 * touched. Both drain loops take one action at a time through PopFront.
 */
#include "game/services/main_thread_queue.h"

#include <utility>

namespace game {

void MainThreadQueue::Enqueue(Action action) {
  // Calling an empty std::function throws, so a missing callback is dropped here instead of
  // failing in a drain.
  if (!action) return;
  std::lock_guard<std::mutex> lock(mutex_);
  actions_.push_back(std::move(action));
}

bool MainThreadQueue::PopFront(Action& out) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (actions_.empty()) return false;
  out = std::move(actions_.front());
  actions_.pop_front();
  return true;
}

void MainThreadQueue::DrainAll() {
  Action action;
  while (PopFront(action)) action();
}

// Emptiness is tested before `gate`, so the gate is not asked when nothing waits.
void MainThreadQueue::DrainWhile(const std::function<bool()>& gate) {
  Action action;
  while (!empty() && gate() && PopFront(action)) action();
}

size_t MainThreadQueue::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return actions_.size();
}

void MainThreadQueue::Clear() {
  std::deque<Action> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    dropped.swap(actions_);
  }
  // Captured values are released outside the lock: their destructors may enqueue.
}

}  // namespace game
