#pragma once

#include <atomic>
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
    /// Called on the calling thread at least every `kHookInterval` while a batch computes (between its
    /// own pairs and while it waits for the other threads): it lets the user interface serve dialogs
    /// that models raise on other threads, and answer Stop. Returning false stops handing out jobs.
    using WaitHook = std::function<bool()>;

    /// The most threads a pool starts, whatever is asked: more than a few per core only costs memory.
    static int MaxThreads();
    /// How often the wait hook runs.
    static constexpr int kHookIntervalMs = 40;

    /// `threads` counts the calling thread; 1 computes everything on the calling thread. It is capped
    /// at MaxThreads(). Threads that cannot be started end the construction with EMivoError.
    TPairPool(int threads, const WorkerFactory& factory);
    ~TPairPool();
    TPairPool(const TPairPool&) = delete;
    TPairPool& operator=(const TPairPool&) = delete;

    int ThreadCount() const { return static_cast<int>(workers_.size()); }
    /// The calling thread's worker (serial computing and the header).
    TPairWorker& MainWorker() { return *workers_[0]; }
    /// Computes the jobs; `results` is resized to the number of jobs. Returns how many leading jobs
    /// were computed: all of them, unless the hook asked to stop. A failure other than a model's (which
    /// the worker handles) is raised again here.
    size_t Compute(const std::vector<TPairJob>& jobs, std::vector<TPairResult>& results,
                   const WaitHook& hook = {});
    /// Compute in two steps, so that the calling thread can do other work (write the previous batch)
    /// while the other threads start on this one. The jobs and results must stay in place until
    /// Finish returns, which the calling thread must call before the next Start.
    void Start(const std::vector<TPairJob>& jobs, std::vector<TPairResult>& results);
    size_t Finish(const WaitHook& hook = {});
    /// Stops handing out the jobs of the batch that computes now (Finish still waits for those begun).
    void Cancel();

  private:
    void ThreadMain(size_t workerIndex);
    void Work(TPairWorker& worker, const WaitHook* hook);
    bool CallHook(const WaitHook& hook);
    void StopThreads();

    std::vector<std::unique_ptr<TPairWorker>> workers_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable start_;
    std::condition_variable done_;
    const std::vector<TPairJob>* jobs_ = nullptr;
    std::vector<TPairResult>* results_ = nullptr;
    size_t next_ = 0;  // next job to hand out (under mutex_)
    // Written under mutex_; atomic so that a thread can watch them for a moment without the lock.
    std::atomic<size_t> busy_{0};  // threads still working on the current batch
    std::atomic<unsigned> generation_{0};
    bool stopping_ = false;
    bool cancelled_ = false;  // the hook asked to stop (under mutex_)
    std::exception_ptr error_;
    std::chrono::steady_clock::time_point lastHook_{};
};

}  // namespace mivo
