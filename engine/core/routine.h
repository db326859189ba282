#pragma once
// Routines: C++20 coroutines owned by a component, resumed by the frame loop.
//
//   Routine blink(Ref<Light> light) {
//       while (true) { co_await seconds(0.5f); if (!light) co_return; light->toggle(); }
//   }
//   startRoutine(blink(light));
//
// A routine may co_await another Routine; the inner one runs to its end first. A routine stops when its
// owner's object is deactivated or destroyed. Hold Refs, never raw pointers, across a co_await.
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/ref.h"

namespace ob {

class Component;
struct Time;

struct RoutineState {
    enum class Wait { Running, NextFrame, Seconds, RealSeconds, EndOfFrame, Done };
    int id = 0;
    RefBase owner;
    std::coroutine_handle<> root;
    std::coroutine_handle<> current;
    Wait wait = Wait::Running;
    double wakeAt = 0.0;
    long wakeFrame = 0;
    bool dead = false;
    bool running = false;
};

class [[nodiscard]] Routine {
public:
    struct promise_type {
        promise_type() noexcept;
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;
        std::size_t frameBytes = 0;  // what operator new was asked for (0: the frame was not ours)
        bool failed = false;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from kept free lists: a zombie starting a crossing allocates nothing.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Awaiting a routine from another routine runs it nested.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

    Handle release() { return std::exchange(handle_, {}); }

    /// Makes sure `count` spare frames of this routine's size (its own aside) wait in the kept free
    /// lists, made now in one block: starting that many such routines at once later allocates nothing.
    void keepFramesReady(std::size_t count) const;

private:
    Handle handle_;
};

/// The waits a routine can co_await.
struct RoutineWait {
    RoutineState::Wait kind;
    double amount;  // seconds for the timed waits
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
/// Resumes in the next frame's routine step.
inline RoutineWait nextFrame() { return {RoutineState::Wait::NextFrame, 0.0}; }
/// Resumes once `s` seconds of scaled time have passed (never while the time scale is 0).
inline RoutineWait seconds(float s) { return {RoutineState::Wait::Seconds, double(s)}; }
/// Resumes once `s` real seconds have passed, whatever the time scale.
inline RoutineWait realSeconds(float s) { return {RoutineState::Wait::RealSeconds, double(s)}; }
/// Resumes after this frame has rendered.
inline RoutineWait endOfFrame() { return {RoutineState::Wait::EndOfFrame, 0.0}; }

/// Owns every running routine and scheduled call; the engine drives it.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) { spare_.reserve(kSpareStates); }
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;

    int start(Component& owner, Routine routine);
    /// Room for `count` routines like `like` to start at once later (their frames and records), made
    /// now: a zombie spawning keeps its crossing ready, so the step it reaches a wall allocates nothing.
    void keepReady(const Routine& like, std::size_t count);
    void stop(int id);
    /// Stops every routine whose owner is this component.
    void stopOwnedBy(const Component& owner);
    void invoke(Component& owner, std::function<void()> fn, float seconds);
    void cancelInvokes(const Component& owner);

    /// Frame step: resumes routines waiting for the next frame or for elapsed time, and due invokes.
    void resumeDue();
    /// Resumes routines waiting for the end of the frame.
    void resumeEndOfFrame();
    std::size_t runningCount() const;

private:
    void resume(RoutineState& s);
    void compact();
    static constexpr std::size_t kSpareStates = 64;
    std::size_t spareCap_ = kSpareStates;
    struct Invocation {
        RefBase owner;
        double fireAt;
        std::function<void()> fn;
        bool dead = false;
    };
    const Time& time_;
    std::vector<std::unique_ptr<RoutineState>> routines_;
    std::vector<std::unique_ptr<RoutineState>> spare_;  // finished records, for the next starts
    std::vector<Invocation> invokes_;
    int nextId_ = 1;
    int depth_ = 0;  // resume() nesting; compaction waits for 0
};

}  // namespace ob
