#pragma once
// The desktop stand-in for the phone ads SDK. It behaves like one: it initialises after a delay and
// delivers every answer from a worker thread of its own, so the game must marshal the callbacks to the
// main thread. It draws nothing: its screen state (banners, medium rectangle, full-screen ad, consent
// form) is read by an overlay drawer through screenState()/drawOverlay(), and the drawer's close buttons
// call closeFullScreen()/dismissConsentForm(). It can be told to fail loads and presentations.
//
// Tests run it without sleeps: deliverPendingNow() hands out every pending answer at once (still on the
// worker thread) and returns when the worker is idle.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/platform/ads/ads_sdk_model.h"

namespace ob {

struct SimulatedAdsDef {
    int initDelayMs = 1500;  ///< start-up to "initialised". [Limit: >= 0] [Units: ms]
    int loadDelayMs = 400;   ///< a load call to its answer. [Limit: >= 0] [Units: ms]
    int showDelayMs = 50;    ///< a show call to `opened`. [Limit: >= 0] [Units: ms]
    int closeDelayMs = 50;   ///< the close button to `closed`. [Limit: >= 0] [Units: ms]
    /// > 0: a full-screen ad closes by itself after this long (for runs with nobody to press close).
    /// 0: it stays until closeFullScreen(). [Limit: >= 0] [Units: ms]
    int autoCloseMs = 0;
    bool failLoads = false;  ///< see AdsSdkModel::setFailLoads
    bool failShows = false;  ///< see AdsSdkModel::setFailShows
};

class SimulatedAdsSdk final : public AdsSdkModel {
public:
    explicit SimulatedAdsSdk(const SimulatedAdsDef& def = {});
    /// Stops the worker; answers still pending are dropped.
    ~SimulatedAdsSdk() override;
    SimulatedAdsSdk(const SimulatedAdsSdk&) = delete;
    SimulatedAdsSdk& operator=(const SimulatedAdsSdk&) = delete;

    /// Delivers every pending answer now, whatever its delay, including answers those answers cause, and
    /// returns once the worker is idle. The callbacks still run on the worker thread. Never call it from
    /// an SDK callback.
    void deliverPendingNow();
    /// Answers waiting on the worker.
    std::size_t pendingCount() const;
    /// The worker thread's id (callbacks run there).
    std::thread::id workerId() const { return worker_.get_id(); }

protected:
    void schedule(int delayMs, std::function<void()> job) override;

private:
    struct Job {
        std::chrono::steady_clock::time_point due;
        std::uint64_t order = 0;
        std::function<void()> run;
    };
    void workerLoop();

    mutable std::mutex queueMutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<Job> jobs_;
    std::uint64_t nextOrder_ = 0;
    int flushing_ = 0;      // deliverPendingNow calls waiting
    bool running_ = false;  // the worker is inside a job
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace ob
