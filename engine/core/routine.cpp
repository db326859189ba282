/*
 * Runs component-owned coroutines from the frame loop, along with delayed function calls. A
 * routine runs at once up to its first wait; the wait writes its wake condition into the shared
 * RoutineState, and a later frame pass resumes the innermost coroutine when that condition holds.
 * Stopping only sets a dead flag, and compact() destroys the frames once no resume or pass is on
 * the stack. Frames up to 4 KB and a limited number of finished records are kept for reuse.
 */
#include "engine/core/routine.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace ob {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    // A finished inner routine hands control straight back to its parent within the same resume. A
    // failed one does not: the state becomes Done, so the whole chain ends and the parent never
    // runs past its co_await.
    if (p.continuation && !p.failed && p.state) {
        p.state->current = p.continuation;
        return p.continuation;
    }
    if (p.state) p.state->wait = RoutineState::Wait::Done;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        log::error("routine failed: ", e.what());
    } catch (...) {
        log::error("routine failed with an unknown exception");
    }
}

// Parent and child share one state, and `current` moves to the child, so the scheduler wakes the
// innermost coroutine directly. Returning the child's handle starts it immediately.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = handle_.promise();
    child.state = parent.promise().state;
    child.continuation = parent;
    if (child.state) child.state->current = handle_;
    return handle_;
}

void RoutineWait::await_suspend(Routine::Handle h) const noexcept {
    RoutineState* s = h.promise().state;
    if (!s) return;
    const Time& t = Engine::current().time();
    s->wait = kind;
    switch (kind) {
        case RoutineState::Wait::NextFrame:
            // Awaited in frame 10, this wakes in frame 11; the end-of-frame wait below stores 10
            // and can still wake in the same frame.
            s->wakeFrame = t.frameCount + 1;
            break;
        case RoutineState::Wait::Seconds:
            s->wakeAt = t.time + amount;
            break;
        case RoutineState::Wait::RealSeconds:
            s->wakeAt = t.realtimeSinceStartup + amount;
            break;
        case RoutineState::Wait::EndOfFrame:
            s->wakeFrame = t.frameCount;
            break;
        default:
            break;
    }
}

RoutineScheduler::~RoutineScheduler() {
    // Destroying a root frame also destroys the Routine objects held in it, and with them their
    // own frames.
    for (auto& s : routines_)
        if (s->root) s->root.destroy();
}

int RoutineScheduler::start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    // An empty routine gives 0, which is never a real id because ids start at 1.
    if (!h) return 0;
    std::unique_ptr<RoutineState> state;
    if (spare_.empty()) {
        state = std::make_unique<RoutineState>();
    } else {
        state = std::move(spare_.back());
        spare_.pop_back();
    }
    state->id = nextId_++;
    state->owner.setObject(&owner);
    state->root = h;
    state->current = h;
    h.promise().state = state.get();
    RoutineState& s = *state;
    routines_.push_back(std::move(state));
    // Read before resuming: a routine that ends without waiting may be compacted inside resume(),
    // which resets or frees its record.
    int id = s.id;
    resume(s);
    return id;
}

void RoutineScheduler::keepReady(const Routine& like, std::size_t count) {
    like.keepFramesReady(count);
    // Lists grown by half again, so a horde spawning one by one pays a few times, not each time.
    auto makeRoom = [](auto& list, std::size_t need) {
        // With room for 64 and a need of 100, this reserves 150.
        if (list.capacity() < need) list.reserve(need + need / 2);
    };
    // The cap only grows, so compact() keeps as many finished records as the largest request so
    // far.
    spareCap_ = std::max(spareCap_, count);
    makeRoom(spare_, count);
    while (spare_.size() < count) spare_.push_back(std::make_unique<RoutineState>());
    makeRoom(routines_, routines_.size() + count);
}

void RoutineScheduler::resume(RoutineState& s) {
    s.wait = RoutineState::Wait::Running;
    s.running = true;
    ++depth_;
    s.current.resume();
    --depth_;
    s.running = false;
    // Still Running here means the coroutine suspended without registering a wait, so nothing
    // would ever wake it; it is dropped like a finished one.
    if (s.wait == RoutineState::Wait::Done || s.wait == RoutineState::Wait::Running) s.dead = true;
    if (depth_ == 0) compact();
}

void RoutineScheduler::stop(int id) {
    // Marking alone is enough during a pass or from inside the routine itself: the frame stays
    // intact until the stack has unwound.
    for (auto& s : routines_)
        if (s->id == id) s->dead = true;
    if (depth_ == 0) compact();
}

void RoutineScheduler::stopOwnedBy(const Component& owner) {
    for (auto& s : routines_)
        if (s->owner.id() == owner.id()) s->dead = true;
    if (depth_ == 0) compact();
}

void RoutineScheduler::invoke(Component& owner, std::function<void()> fn, float seconds) {
    Invocation inv;
    inv.owner.setObject(&owner);
    inv.fireAt = time_.time + double(seconds);
    inv.fn = std::move(fn);
    invokes_.push_back(std::move(inv));
}

void RoutineScheduler::cancelInvokes(const Component& owner) {
    // Entries are only marked, since a scheduled call may cancel others while resumeDue() walks
    // this list; that pass erases them.
    for (auto& inv : invokes_)
        if (inv.owner.id() == owner.id()) inv.dead = true;
}

// Closes the gaps in place and keeps the start order: with A, dead B, C, the record of C moves to
// index 1 and the list shrinks to 2.
void RoutineScheduler::compact() {
    // A dead routine that is still on the call stack (it stopped itself) is destroyed later.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        std::unique_ptr<RoutineState>& s = routines_[i];
        if (!s->dead || s->running) {
            if (kept != i) routines_[kept] = std::move(s);
            ++kept;
            continue;
        }
        if (s->root) s->root.destroy();
        if (spare_.size() < spareCap_) {
            *s = RoutineState{};
            spare_.push_back(std::move(s));
        }
    }
    routines_.resize(kept);
}

namespace {

// Coroutine frames by size class (multiples of 128 bytes up to 4 KB), kept for the run once made.
constexpr std::size_t kFrameGrain = 128;
constexpr std::size_t kFrameClasses = 32;

// The link lives inside the unused frame itself, so a free list needs no memory of its own.
struct FreeFrame {
    FreeFrame* next;
};

struct FrameList {
    FreeFrame* head = nullptr;
    std::size_t count = 0;
};

FrameList& freeFrames(std::size_t cls) {
    thread_local FrameList lists[kFrameClasses] = {};
    return lists[cls];
}

// Rounds up to whole grains: 300 bytes give class 3 (384 bytes), 4096 give 32, and 4097 give 33,
// which goes to the global allocator. Lists are indexed by class minus one.
std::size_t frameClass(std::size_t size) { return (size + kFrameGrain - 1) / kFrameGrain; }

void pushFrame(FrameList& list, void* frame) {
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = list.head;
    list.head = f;
    ++list.count;
}

void carveFrames(std::size_t cls, std::size_t n) {
    const std::size_t bytes = cls * kFrameGrain;
    auto* block = static_cast<unsigned char*>(::operator new(n* bytes));
    // Pushed from last to first, so the lowest address ends up at the head and is handed out
    // first.
    for (std::size_t i = n; i-- > 0;) pushFrame(freeFrames(cls - 1), block + i * bytes);
}

// The size operator new just served, for the promise made in that frame to keep.
thread_local std::size_t tFrameBytes = 0;

}  // namespace

// Taking the size also clears it, so a later frame from the global allocator reads 0 instead of a
// stale size.
Routine::promise_type::promise_type() noexcept : frameBytes(std::exchange(tFrameBytes, 0)) {}

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t cls = frameClass(size);
    if (cls == 0 || cls > kFrameClasses) return ::operator new(size);
    FrameList& list = freeFrames(cls - 1);
    // A few at a time: a horde reaching a wall starts crossing after crossing.
    if (!list.head) carveFrames(cls, 8);
    FreeFrame* f = list.head;
    list.head = f->next;
    --list.count;
    tFrameBytes = size;
    return f;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    // The class must come out the same as in operator new, or a frame would land in a list of
    // another size.
    const std::size_t cls = frameClass(size);
    if (cls == 0 || cls > kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    pushFrame(freeFrames(cls - 1), frame);
}

void Routine::keepFramesReady(std::size_t count) const {
    if (!handle_) return;
    const std::size_t cls = frameClass(handle_.promise().frameBytes);
    if (cls == 0 || cls > kFrameClasses) return;
    const std::size_t have = freeFrames(cls - 1).count;
    if (have < count) carveFrames(cls, count - have);
}

void RoutineScheduler::resumeDue() {
    ++depth_;
    // The count is fixed up front: routines started during the pass have already run to their
    // first wait and are not visited again. The raised depth holds off compaction, so indices stay
    // valid.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineState& s = *routines_[i];
        if (s.dead || s.running) continue;
        // The owner is checked before the wait, so a routine whose owner is gone never runs again.
        if (!s.owner.object()) {
            s.dead = true;
            continue;
        }
        bool due = false;
        switch (s.wait) {
            case RoutineState::Wait::NextFrame:
                due = time_.frameCount >= s.wakeFrame;
                break;
            case RoutineState::Wait::Seconds:
                due = time_.time >= s.wakeAt;
                break;
            case RoutineState::Wait::RealSeconds:
                due = time_.realtimeSinceStartup >= s.wakeAt;
                break;
            default:
                break;
        }
        if (due) resume(s);
    }
    // Scheduled calls: copy out first, a call may schedule or cancel others.
    const std::size_t m = invokes_.size();
    for (std::size_t i = 0; i < m && i < invokes_.size(); ++i) {
        if (invokes_[i].dead || time_.time < invokes_[i].fireAt) continue;
        // Marked before the call, so one that throws is not tried again.
        invokes_[i].dead = true;
        if (!invokes_[i].owner.object()) continue;
        auto fn = std::move(invokes_[i].fn);
        try {
            fn();
        } catch (const std::exception& e) {
            log::error("scheduled call failed: ", e.what());
        }
    }
    std::erase_if(invokes_, [](const Invocation& inv) { return inv.dead; });
    --depth_;
    compact();
}

void RoutineScheduler::resumeEndOfFrame() {
    ++depth_;
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineState& s = *routines_[i];
        if (s.dead || s.running || s.wait != RoutineState::Wait::EndOfFrame) continue;
        if (!s.owner.object()) {
            s.dead = true;
            continue;
        }
        // Each record is visited once per pass, so a routine that awaits the end of frame again
        // here resumes in the next frame's pass.
        if (time_.frameCount >= s.wakeFrame) resume(s);
    }
    --depth_;
    compact();
}

std::size_t RoutineScheduler::runningCount() const {
    // Suspended routines count too; dead ones awaiting compaction do not.
    return std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->dead; });
}

}  // namespace ob
