/*
 * Runs the frame: one clock reading becomes real and scaled time, physics steps use up the scaled
 * time, and then starts, updates, routines, animation, rendering and destruction follow. Component
 * passes walk live_ beside liveHooks_ and call hooks through callHook, which keeps a throw from
 * ending the frame. Entries destroyed mid-frame are nulled in place until compactLists closes the
 * gaps. Engines nest: each remembers the one that was current and gives it back when it ends, so
 * they must end in reverse order of creation.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace ob {

namespace {
Engine* gCurrent = nullptr;
}

Engine::Engine()
    : clock_(std::make_unique<SteadyClock>()),
      routines_(time_),
      queue_(std::make_shared<MainThreadQueue>()),
      scenes_(*this) {
    lastClock_ = clock_->now();
    previous_ = gCurrent;
    gCurrent = this;
    trace::setClock([this](double& t, long& f) {
        t = time_.realtimeSinceStartup;
        f = time_.frameCount;
    });
}

Engine::~Engine() {
    // Everything goes, kept objects too, with onDisable and onDestroy.
    for (GameObject* root : rootObjects()) destroyNow(*root);
    compactLists();
    objects_.clear();
    assets_.clear();
    // The trace clock's lambda holds this engine's pointer, so it must go before the engine does.
    trace::setClock(nullptr);
    // Restored last, so the onDisable and onDestroy calls above still reach this engine through
    // current().
    gCurrent = previous_;
}

Engine& Engine::current() {
    if (!gCurrent) {
        log::error("no engine is running");
        std::abort();
    }
    return *gCurrent;
}

Engine* Engine::currentOrNull() { return gCurrent; }

void Engine::setClock(std::unique_ptr<Clock> clock) {
    if (!clock) return;
    clock_ = std::move(clock);
    // Clocks need not share an origin; starting again from the new one's reading keeps the switch
    // from counting as elapsed time.
    lastClock_ = clock_->now();
}

SteppedClock& Engine::useSteppedClock() {
    if (auto* stepped = dynamic_cast<SteppedClock*>(clock_.get())) return *stepped;
    auto stepped = std::make_unique<SteppedClock>();
    SteppedClock& ref = *stepped;
    setClock(std::move(stepped));
    return ref;
}

void Engine::stepFrames(int n, double dt) {
    SteppedClock& clock = useSteppedClock();
    for (int i = 0; i < n; ++i) {
        clock.advance(dt);
        frame();
    }
}

void Engine::addSystem(EngineSystem* system) {
    // Systems are not owned: remove one before freeing it, since even ~Engine calls
    // objectDestroyed on those still listed.
    if (system && std::find(systems_.begin(), systems_.end(), system) == systems_.end())
        systems_.push_back(system);
}

void Engine::removeSystem(EngineSystem* system) { std::erase(systems_, system); }

void Engine::callHook(Component& c, void (Component::*hook)(), const char* what) {
    try {
        (c.*hook)();
    } catch (const std::exception& e) {
        log::error(c.typeName(), ".", what, " of \"", c.gameObject().name(), "\" failed: ", e.what());
    } catch (...) {
        log::error(c.typeName(), ".", what, " of \"", c.gameObject().name(), "\" failed");
    }
}

template <class Fn>
void Engine::forEachUpdating(unsigned hook, Fn&& fn) {
    // Components created during this pass wait for their onStart, next frame. A type without its own
    // hook is passed over: most of a crowd's components (body parts, colliders) have none.
    const std::size_t n = live_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!(liveHooks_[i] & hook)) continue;
        Component* c = live_[i];
        // Physics runs before runStarts, so a component enabled since the last frame can get
        // onStart and onUpdate this frame but its first onPhysicsStep no sooner than the next.
        if (!c || !c->life().started || !c->life().enabledCalled) continue;
        fn(*c);
    }
}

void Engine::runStarts() {
    std::vector<RefBase> list;
    list.swap(pendingStart_);
    for (RefBase& ref : list) {
        auto* c = static_cast<Component*>(ref.object());
        // Disabling and re-enabling before the start queues a component twice; the started flag
        // makes the second entry do nothing. One that is disabled now is dropped here, and
        // refreshComponent queues it again when it is enabled.
        if (!c || c->life().started || !c->life().enabledCalled) continue;
        c->life().started = true;
        callHook(*c, &Component::onStart, "onStart");
    }
    // Keep the list's room for the next frame's starts, unless a start queued more meanwhile.
    if (pendingStart_.empty()) {
        list.clear();
        pendingStart_.swap(list);
    }
}

void Engine::frame() {
    // 1. platform events
    const double now = clock_->now();
    double raw = now - lastClock_;
    lastClock_ = now;
    // lastClock_ has already moved to now, so time cut off by the clamp is lost, not carried over;
    // a clock that runs backwards gives 0.
    const float dt = float(std::clamp(raw, 0.0, double(Time::kMaximumDeltaTime)));
    // The size is read again each turn because a system may add another during its call.
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->frameStart(*this, dt);
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->platformEvents(*this);

    // 2. time
    ++time_.frameCount;
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale();
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;
    time_.realtimeSinceStartup = now;

    // 3. physics steps
    physicsAccumulator_ += time_.deltaTime;
    const float frameDelta = time_.deltaTime;
    int steps = 0;
    // With a 0.02 step, 0.05 in the accumulator runs two steps and carries 0.01 to the next frame.
    // The 1e-7 lets a step run when rounding leaves the sum just short.
    while (physicsAccumulator_ + 1e-7 >= time_.fixedDeltaTime && time_.fixedDeltaTime > 0.0f) {
        if (steps == Time::kMaxPhysicsStepsPerFrame) {
            physicsAccumulator_ = 0.0;  // drop the backlog rather than spiral
            break;
        }
        time_.inPhysicsStep = true;
        // Hooks that read deltaTime during a step get the step's length; the frame's own value
        // returns after the loop.
        time_.deltaTime = time_.fixedDeltaTime;
        forEachUpdating(kHookPhysicsStep,
                        [this](Component& c) { callHook(c, &Component::onPhysicsStep, "onPhysicsStep"); });
        for (std::size_t i = 0; i < systems_.size(); ++i)
            systems_[i]->physicsStep(*this, time_.fixedDeltaTime);
        physicsAccumulator_ -= time_.fixedDeltaTime;
        ++steps;
    }
    time_.inPhysicsStep = false;
    time_.deltaTime = frameDelta;

    // 4. onStart, 5. onUpdate
    runStarts();
    forEachUpdating(kHookUpdate, [this](Component& c) { callHook(c, &Component::onUpdate, "onUpdate"); });

    // 6. routines, scheduled calls, async continuations, posted work
    routines_.resumeDue();
    async_.resumeDue(now);
    queue_->drain();

    // 7. animation
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->animate(*this, time_.deltaTime);

    // 8. onAfterUpdate
    forEachUpdating(kHookAfterUpdate,
                    [this](Component& c) { callHook(c, &Component::onAfterUpdate, "onAfterUpdate"); });

    // 9. render
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->render(*this);

    // 10. end of frame
    routines_.resumeEndOfFrame();

    // 11. deferred destruction, then a pending scene load
    processDestroys();
    scenes_.applyPendingLoad();
    compactLists();
}

template <class Fn>
void Engine::tellEnabled(const char* hook, Fn&& fn) {
    const std::size_t n = live_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = live_[i];
        if (!c || !c->life().enabledCalled) continue;
        try {
            fn(*c);
        } catch (const std::exception& e) {
            log::error(c->typeName(), ".", hook, " failed: ", e.what());
        }
    }
}

void Engine::sendAppPause(bool paused) {
    tellEnabled("onAppPause", [paused](Component& c) { c.onAppPause(paused); });
}

MemoryReleased Engine::releaseMemory() {
    MemoryReleased released;
    for (std::size_t i = 0; i < systems_.size(); ++i)
        if (systems_[i]) systems_[i]->releaseMemory(*this, released);
    if (SceneSource* source = scenes_.source()) source->releaseMemory(released);
    tellEnabled("onLowMemory", [&released](Component& c) { c.onLowMemory(released); });
    // Adding 1023 rounds up: 1 byte logs as 1 KiB, 1025 bytes as 2.
    log::info("low memory: released ", (released.bytes + 1023) / 1024, " KiB and ", released.files,
              " cached files");
    return released;
}

}  // namespace ob
