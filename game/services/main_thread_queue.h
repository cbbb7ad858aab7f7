// A FIFO of parameterless actions that any thread may add to and the main thread runs. Ad and
// analytics networks report on threads of their own; the game's state is touched only when the
// owning manager drains its queue in its per-frame step.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace game {

class MainThreadQueue {
 public:
  using Action = std::function<void()>;

  void Enqueue(Action action);
  // Runs actions oldest first until the queue is empty, including ones added meanwhile.
  void DrainAll();
  // Runs the oldest action for as long as there is one and `gate` holds (checked before each).
  void DrainWhile(const std::function<bool()>& gate);
  size_t size() const;
  bool empty() const { return size() == 0; }
  void Clear();

 private:
  // Takes the oldest action out under the lock, so it runs unlocked and may enqueue more.
  bool PopFront(Action& out);

  mutable std::mutex mutex_;
  std::deque<Action> actions_;
};

}  // namespace game
