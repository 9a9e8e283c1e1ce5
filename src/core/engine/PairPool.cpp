#include "core/engine/PairPool.h"

#include <algorithm>

namespace mivo {

namespace {
// Jobs are handed out in small runs so that threads rarely meet at the lock.
constexpr size_t kChunk = 32;
}  // namespace

TPairPool::TPairPool(int threads, const WorkerFactory& factory) {
    threads = std::max(1, threads);
    for (int i = 0; i < threads; ++i)
        workers_.push_back(factory());
    for (int i = 1; i < threads; ++i)
        threads_.emplace_back([this, i] { ThreadMain(static_cast<size_t>(i)); });
}

TPairPool::~TPairPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    start_.notify_all();
    for (auto& t : threads_)
        t.join();
}

void TPairPool::Work(TPairWorker& worker) {
    for (;;) {
        size_t begin, end;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (next_ >= jobs_->size() || error_)
                return;
            begin = next_;
            end = std::min(jobs_->size(), begin + kChunk);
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
        {
            std::unique_lock<std::mutex> lock(mutex_);
            start_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_)
                return;
            seen = generation_;
        }
        Work(*workers_[workerIndex]);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (--busy_ == 0)
                done_.notify_one();
        }
    }
}

void TPairPool::Compute(const std::vector<TPairJob>& jobs, std::vector<TPairResult>& results) {
    results.resize(jobs.size());
    if (jobs.empty())
        return;
    if (threads_.empty() || jobs.size() <= kChunk) {
        for (size_t i = 0; i < jobs.size(); ++i)
            workers_[0]->Compute(jobs[i], results[i]);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_ = &jobs;
        results_ = &results;
        next_ = 0;
        busy_ = threads_.size();
        error_ = nullptr;
        ++generation_;
    }
    start_.notify_all();
    Work(*workers_[0]);
    std::exception_ptr error;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return busy_ == 0; });
        error = error_;
        jobs_ = nullptr;
        results_ = nullptr;
    }
    if (error)
        std::rethrow_exception(error);
}

}  // namespace mivo
