// The thread an ad network reports on. Jobs posted from the main thread run on the worker, in
// order; Settle blocks until every job posted so far has run. A network that settles once a frame
// before its listener drains its queue delivers each report in a known frame (runs stay
// deterministic) while the report itself still crosses threads, as a phone SDK's does.
// A build without threads (the browser's) keeps the jobs and runs them in Settle.
#pragma once

#include <deque>
#include <functional>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define LR_AD_WORKER_THREAD 0
#else
#define LR_AD_WORKER_THREAD 1
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace game {

class AdWorker {
 public:
  using Job = std::function<void()>;

  AdWorker();
  // Joins the worker: the job under way finishes, the ones not started are dropped.
  ~AdWorker();
  AdWorker(const AdWorker&) = delete;
  AdWorker& operator=(const AdWorker&) = delete;

  void Post(Job job);
  void Settle();

 private:
  std::deque<Job> jobs_;
#if LR_AD_WORKER_THREAD
  void Run();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;  // last: started once the rest is built
#endif
};

}  // namespace game
