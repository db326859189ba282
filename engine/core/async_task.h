#pragma once
// Real-time async tasks: fire-and-forget coroutines that wait real milliseconds and resume on the main
// thread. They belong to no component and cannot be cancelled, so they must check their Refs after
// every wait. A failure inside one is logged and ends that task only.
//
//   Task raiseLater(Ref<Thing> thing) { co_await delayMs(500); if (thing) thing->go(); }
#include <coroutine>
#include <vector>

namespace ob {

class Task {
public:
    struct promise_type {
        Task get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
};

struct DelayMs {
    int ms;
    /// A wait of 0 ms (or less) completes at once, without leaving the caller.
    bool await_ready() const noexcept { return ms <= 0; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
/// Waits `ms` milliseconds of real time; resumes in the frame's routine step.
inline DelayMs delayMs(int ms) { return {ms}; }

/// Holds the suspended tasks of one engine.
class AsyncScheduler {
public:
    AsyncScheduler() = default;
    ~AsyncScheduler();
    AsyncScheduler(const AsyncScheduler&) = delete;

    void schedule(std::coroutine_handle<> h, double wakeAtRealSeconds);
    /// Resumes every task whose wake time has come (tasks scheduled meanwhile wait for the next call).
    void resumeDue(double nowRealSeconds);
    std::size_t pendingCount() const { return pending_.size(); }

private:
    struct Pending {
        std::coroutine_handle<> handle;
        double wakeAt;
    };
    std::vector<Pending> pending_;
    std::vector<Pending> due_;
};

}  // namespace ob
