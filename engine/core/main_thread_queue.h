#pragma once
// Work posted from other threads (SDK callbacks), run on the main thread in the frame's routine step.
#include <functional>
#include <mutex>
#include <vector>

namespace ob {

class MainThreadQueue {
public:
    /// Thread-safe. The work runs on the main thread during a later frame, in posting order.
    void post(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    /// Main thread: runs everything posted so far; work posted while running waits for the next call.
    void drain();

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace ob
