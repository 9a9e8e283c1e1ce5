#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/engine/PairWorker.h"

namespace mivo {

/// Computes batches of pairs on a fixed set of threads, each with a worker (and so models) of its own.
/// The calling thread takes part as the first worker. Results land at the index of their job, so the
/// caller writes them in exactly the order of the jobs whatever the number of threads.
class TPairPool {
  public:
    using WorkerFactory = std::function<std::unique_ptr<TPairWorker>()>;

    /// `threads` counts the calling thread; 1 computes everything on the calling thread.
    TPairPool(int threads, const WorkerFactory& factory);
    ~TPairPool();
    TPairPool(const TPairPool&) = delete;
    TPairPool& operator=(const TPairPool&) = delete;

    int ThreadCount() const { return static_cast<int>(workers_.size()); }
    /// The calling thread's worker (serial computing and the header).
    TPairWorker& MainWorker() { return *workers_[0]; }
    /// Computes every job; `results` is resized to the number of jobs. A failure other than a model's
    /// (which the worker swallows) is raised again here.
    void Compute(const std::vector<TPairJob>& jobs, std::vector<TPairResult>& results);

  private:
    void ThreadMain(size_t workerIndex);
    void Work(TPairWorker& worker);

    std::vector<std::unique_ptr<TPairWorker>> workers_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable start_;
    std::condition_variable done_;
    const std::vector<TPairJob>* jobs_ = nullptr;
    std::vector<TPairResult>* results_ = nullptr;
    size_t next_ = 0;  // next job to hand out (under mutex_)
    size_t busy_ = 0;  // threads still working on the current batch
    unsigned generation_ = 0;
    bool stopping_ = false;
    std::exception_ptr error_;
};

}  // namespace mivo
