/*
 * Runs posted jobs one at a time in posting order, on a worker thread or, without threads, inside
 * Settle on the caller. In the threaded build mutex_ guards the queue and both flags. wake_ tells
 * the worker of a job or a stop, and idle_ releases Settle.
 */
#include "game/services/ad_worker.h"

#include <utility>

namespace game {

#if LR_AD_WORKER_THREAD

AdWorker::AdWorker() : thread_([this] { Run(); }) {}

AdWorker::~AdWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  thread_.join();
}

void AdWorker::Post(Job job) {
  if (!job) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void AdWorker::Settle() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return stop_ || (jobs_.empty() && !busy_); });
}

void AdWorker::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    if (stop_) break;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    // Unlocked so that a job may call Post itself; busy_ keeps Settle waiting meanwhile.
    lock.unlock();
    job();
    job = nullptr;  // its captures go before the worker reads as idle
    lock.lock();
    busy_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
  busy_ = false;
  idle_.notify_all();
}

#else

AdWorker::AdWorker() = default;
AdWorker::~AdWorker() = default;

void AdWorker::Post(Job job) {
  if (job) jobs_.push_back(std::move(job));
}

void AdWorker::Settle() {
  // Rechecked after each job, so one posted by a running job also runs before this returns.
  while (!jobs_.empty()) {
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    job();
  }
}

#endif

}  // namespace game
