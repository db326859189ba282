/*
 * Runs delayed callbacks on one worker thread over a job list guarded by queueMutex_. schedule()
 * adds a job and wakes the worker, which picks the earliest due job and runs it with the lock
 * released, so a job may itself schedule more. wake_ tells the worker that the queue or a flag
 * changed; idle_ tells deliverPendingNow() that nothing is queued or running.
 */
#include "engine/platform/ads/simulated_ads_sdk.h"

#include <algorithm>

namespace ob {

SimulatedAdsSdk::SimulatedAdsSdk(const SimulatedAdsDef& def) {
    delays_.init = std::max(0, def.initDelayMs);
    delays_.load = std::max(0, def.loadDelayMs);
    delays_.show = std::max(0, def.showDelayMs);
    delays_.close = std::max(0, def.closeDelayMs);
    delays_.autoClose = std::max(0, def.autoCloseMs);
    setFailLoads(def.failLoads);
    setFailShows(def.failShows);
    // Started last, so the delays and failure switches are set before a second thread exists.
    worker_ = std::thread([this] { workerLoop(); });
}

SimulatedAdsSdk::~SimulatedAdsSdk() {
    {
        std::lock_guard lock(queueMutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void SimulatedAdsSdk::schedule(int delayMs, std::function<void()> job) {
    {
        std::lock_guard lock(queueMutex_);
        Job j;
        j.due = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, delayMs));
        j.order = nextOrder_++;
        j.run = std::move(job);
        jobs_.push_back(std::move(j));
    }
    wake_.notify_all();
}

void SimulatedAdsSdk::deliverPendingNow() {
    std::unique_lock lock(queueMutex_);
    ++flushing_;
    wake_.notify_all();
    // An empty list is not enough: the last job has already left jobs_ while it runs, and it may
    // schedule another.
    idle_.wait(lock, [this] { return (jobs_.empty() && !running_) || stop_; });
    --flushing_;
}

std::size_t SimulatedAdsSdk::pendingCount() const {
    std::lock_guard lock(queueMutex_);
    return jobs_.size();
}

void SimulatedAdsSdk::workerLoop() {
    std::unique_lock lock(queueMutex_);
    while (!stop_) {
        if (jobs_.empty()) {
            idle_.notify_all();
            wake_.wait(lock);
            continue;
        }
        // Earliest due first; equal times keep the order they were asked in.
        auto next = std::min_element(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (flushing_ == 0 && next->due > std::chrono::steady_clock::now()) {
            const auto due = next->due;  // the queue may grow while we wait
            wake_.wait_until(lock, due);
            continue;
        }
        // A job asked first with 400 ms goes out before one asked second with 50 ms.
        if (flushing_ > 0) {
            // Handing everything out now: keep the order of asking rather than of due times.
            next = std::min_element(jobs_.begin(), jobs_.end(),
                                    [](const Job& a, const Job& b) { return a.order < b.order; });
        }
        // Moved out and erased before unlocking, because a job that schedules another can
        // reallocate jobs_ and invalidate the iterator.
        std::function<void()> run = std::move(next->run);
        jobs_.erase(next);
        running_ = true;
        lock.unlock();
        try {
            if (run) run();
        } catch (...) {
            // A throwing callback must not take the worker down; the answer is simply lost.
        }
        lock.lock();
        running_ = false;
    }
    idle_.notify_all();
}

}  // namespace ob
