/*
 * Carries waiting coroutines from suspension to resumption. DelayMs gives the handle and a wake
 * time to the current engine's scheduler, and resumeDue later takes out the due ones and resumes
 * them in order.
 */
#include "engine/core/async_task.h"

#include <algorithm>
#include <exception>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace ob {

void Task::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        log::error("async task failed: ", e.what());
    } catch (...) {
        log::error("async task failed with an unknown exception");
    }
}

void DelayMs::await_suspend(std::coroutine_handle<> h) const {
    Engine& engine = Engine::current();
    engine.async().schedule(h, engine.clockNow() + ms / 1000.0);
}

AsyncScheduler::~AsyncScheduler() {
    // Tasks still waiting would otherwise leak their frames. Finished ones are not in the list and
    // have already freed themselves, as final_suspend does not suspend.
    for (auto& p : pending_) p.handle.destroy();
}

void AsyncScheduler::schedule(std::coroutine_handle<> h, double wakeAt) { pending_.push_back({h, wakeAt}); }

void AsyncScheduler::resumeDue(double now) {
    due_.clear();
    std::erase_if(pending_, [&](const Pending& p) {
        // The small tolerance absorbs rounding in the sum, so a wait due exactly now is not held
        // over to the next call.
        if (p.wakeAt > now + 1e-9) return false;
        due_.push_back(p);
        return true;
    });
    // Earliest first, registration order among equals, so 500 ms waits started in order fire in order.
    std::stable_sort(due_.begin(), due_.end(),
                     [](const Pending& a, const Pending& b) { return a.wakeAt < b.wakeAt; });
    // A resumed task may schedule again or re-enter resumeDue, which clears due_; the local batch
    // keeps this loop valid.
    std::vector<Pending> batch;
    batch.swap(due_);
    for (auto& p : batch) p.handle.resume();
}

}  // namespace ob
