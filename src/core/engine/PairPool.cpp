#include "core/engine/PairPool.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "common/Error.h"
#include "common/Format.h"

namespace mivo {

namespace {
// Jobs are handed out in small runs so that threads rarely meet at the lock; near the end of a batch
// the runs shrink, so that no thread waits long at the batch's end for another's last run.
constexpr size_t kChunk = 32;
constexpr auto kHookInterval = std::chrono::milliseconds(TPairPool::kHookIntervalMs);

// Batches follow each other within microseconds, while waking a sleeping thread takes tens of them
// (more on a virtual machine): a thread that waits first watches for a short while.
constexpr auto kWatchTime = std::chrono::microseconds(100);

template <class Condition>
void WatchFor(const Condition& condition) {
    const auto until = std::chrono::steady_clock::now() + kWatchTime;
    do {
        for (int i = 0; i < 64; ++i) {
            if (condition())
                return;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
    } while (std::chrono::steady_clock::now() < until);
}
}  // namespace

int TPairPool::MaxThreads() {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return std::min(256, 4 * cores);
}

TPairPool::TPairPool(int threads, const WorkerFactory& factory) {
    threads = std::clamp(threads, 1, MaxThreads());
    for (int i = 0; i < threads; ++i)
        workers_.push_back(factory());
    try {
        for (int i = 1; i < threads; ++i)
            threads_.emplace_back([this, i] { ThreadMain(static_cast<size_t>(i)); });
    } catch (const std::system_error& e) {
        // The threads already started wait for work: stop them, or the unwinding would hang.
        const size_t started = threads_.size();
        StopThreads();
        throw EMivoError(Format("Could not start %d calculation threads (%d started): %s",
                                {threads - 1, static_cast<int>(started), std::string(e.what())}));
    }
}

TPairPool::~TPairPool() {
    StopThreads();
}

void TPairPool::StopThreads() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    start_.notify_all();
    for (auto& t : threads_)
        t.join();
    threads_.clear();
}

bool TPairPool::CallHook(const WaitHook& hook) {
    auto now = std::chrono::steady_clock::now();
    if (now - lastHook_ < kHookInterval)
        return true;
    lastHook_ = now;
    return hook();
}

void TPairPool::Work(TPairWorker& worker, const WaitHook* hook) {
    for (;;) {
        if (hook && *hook && !CallHook(*hook)) {
            std::lock_guard<std::mutex> lock(mutex_);
            cancelled_ = true;
        }
        size_t begin, end;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (next_ >= jobs_->size() || error_ || cancelled_)
                return;
            begin = next_;
            const size_t left = jobs_->size() - begin;
            end = begin + std::clamp(left / (2 * workers_.size()), size_t{1}, kChunk);
            next_ = end;
        }
        try {
            for (size_t i = begin; i < end; ++i)
                worker.Compute((*jobs_)[i], (*results_)[i]);
        } catch (...) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!error_)
                error_ = std::current_exception();
            return;
        }
    }
}

void TPairPool::ThreadMain(size_t workerIndex) {
    unsigned seen = 0;
    for (;;) {
        WatchFor([&] { return generation_.load(std::memory_order_relaxed) != seen; });
        {
            std::unique_lock<std::mutex> lock(mutex_);
            start_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_)
                return;
            seen = generation_;
        }
        Work(*workers_[workerIndex], nullptr);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (--busy_ == 0)
                done_.notify_one();
        }
    }
}

size_t TPairPool::Compute(const std::vector<TPairJob>& jobs, std::vector<TPairResult>& results,
                          const WaitHook& hook) {
    Start(jobs, results);
    return Finish(hook);
}

void TPairPool::Start(const std::vector<TPairJob>& jobs, std::vector<TPairResult>& results) {
    results.resize(jobs.size());
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_ = &jobs;
        results_ = &results;
        next_ = 0;
        busy_ = threads_.size();
        error_ = nullptr;
        cancelled_ = false;
        ++generation_;
    }
    if (!threads_.empty())
        start_.notify_all();
}

void TPairPool::Cancel() {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
}

size_t TPairPool::Finish(const WaitHook& hook) {
    if (!jobs_)
        return 0;
    Work(*workers_[0], &hook);

    // While the other threads finish, the hook keeps the interface alive: a model on another thread
    // may be waiting for a dialog that only this thread can show.
    std::exception_ptr error;
    size_t computed = 0;
    WatchFor([&] { return busy_.load(std::memory_order_relaxed) == 0; });
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (busy_ != 0) {
            if (done_.wait_for(lock, kHookInterval, [&] { return busy_ == 0; }))
                break;
            if (hook) {
                lock.unlock();
                const bool goOn = CallHook(hook);
                lock.lock();
                if (!goOn)
                    cancelled_ = true;
            }
        }
        error = error_;
        computed = next_;
        jobs_ = nullptr;
        results_ = nullptr;
    }
    if (error)
        std::rethrow_exception(error);
    return computed;
}

}  // namespace mivo
