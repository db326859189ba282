/*
 * Runs posted work outside the lock, so work may post more without deadlocking; a std::exception
 * is logged and the rest still runs.
 */
#include "engine/core/main_thread_queue.h"

#include <exception>

#include "engine/core/log.h"

namespace ob {

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(mutex_);
        work.swap(queue_);
    }
    for (auto& w : work) {
        try {
            w();
        } catch (const std::exception& e) {
            log::error("posted work failed: ", e.what());
        }
    }
}

}  // namespace ob
