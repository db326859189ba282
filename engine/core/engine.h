#pragma once
// The runtime: owns the live objects, the clock and time, routines, async tasks, the main-thread queue,
// scenes and shared assets, and runs the frame. One frame, in this order:
//   1. platform events (input latches first; focus lost/regained becomes onAppPause)
//   2. time: real frame time (clamped), scaled time = real × timeScale
//   3. physics steps of 0.02 s scaled time (capped): onPhysicsStep, world step, trigger callbacks
//   4. onStart for enabled components that have not started
//   5. onUpdate
//   6. routines (next frame, timed waits), scheduled calls, async continuations, posted work
//   7. animation (state callbacks, onRootMotion, onIKPass)
//   8. onAfterUpdate
//   9. render
//  10. routines waiting for the end of the frame
//  11. deferred destruction, then a pending scene load
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/asset_store.h"
#include "engine/core/async_task.h"
#include "engine/core/component_lists.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"

namespace ob {

/// A service that joins the frame at fixed points (physics, animation, renderer, platform).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// Step 1, before any system's platformEvents: the frame's real time (clamped), as step 2 will set it.
    virtual void frameStart(Engine&, float /*unscaledDt*/) {}
    virtual void platformEvents(Engine&) {}             ///< step 1
    virtual void physicsStep(Engine&, float /*dt*/) {}  ///< step 3, after the components' onPhysicsStep
    virtual void animate(Engine&, float /*dt*/) {}      ///< step 7
    virtual void render(Engine&) {}                     ///< step 9
    virtual void objectDestroyed(GameObject&) {}        ///< step 11, before the object is freed
    /// Low memory: drop caches that can be rebuilt (not what is in use), adding what went to `released`.
    virtual void releaseMemory(Engine&, MemoryReleased& /*released*/) {}
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;

    /// The running engine. A programming error (logged, then abort) when there is none.
    static Engine& current();
    static Engine* currentOrNull();

    // --- time ---
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    void setClock(std::unique_ptr<Clock> clock);
    /// Switches to a stepped clock (tests, --fixed-dt) and returns it.
    SteppedClock& useSteppedClock();
    double clockNow() const { return clock_->now(); }

    // --- the frame ---
    void frame();
    /// Advances the stepped clock by dt and runs a frame, n times. Requires useSteppedClock().
    void stepFrames(int n, double dt);
    /// Safe to call from inside a frame (a system added during a step already takes part in it).
    void addSystem(EngineSystem* system);
    void removeSystem(EngineSystem* system);
    /// Focus lost (true) or regained (false): every live enabled component hears onAppPause.
    void sendAppPause(bool paused);
    /// Low memory (the platform's warning): every system, the scene source and every live enabled
    /// component drop what they can make again; logs one "low memory: ..." line and returns the total.
    MemoryReleased releaseMemory();
    bool quitRequested() const { return quitRequested_; }
    void requestQuit() { quitRequested_ = true; }

    // --- services ---
    RoutineScheduler& routines() { return routines_; }
    AsyncScheduler& async() { return async_; }
    /// Shared so that SDK threads can keep posting safely; work runs on the main thread.
    std::shared_ptr<MainThreadQueue> mainThreadQueue() { return queue_; }
    SceneManager& scenes() { return scenes_; }
    AssetStore& assets() { return assets_; }

    // --- objects ---
    /// A new live root (or child of `parent`) object with no components.
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    /// Makes a dormant tree (a template or a freshly loaded scene tree) live: ids, onCreate, onEnable.
    GameObject& adopt(std::unique_ptr<GameObject> dormantRoot, Transform* parent = nullptr);
    /// Deep copy of `original` (a template or a live object): references inside it point at the copy,
    /// the copy is named original's name + "(Clone)", placed at the given world pose.
    GameObject& instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr);
    /// As above, keeping the original's local pose (under `parent` when given).
    GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);

    /// Takes effect at the end of the frame (step 11), or after `delaySeconds` of scaled time.
    void destroy(GameObject& object, float delaySeconds = 0.0f);
    void destroy(Component& component);

    // --- finds (live objects only; templates are never found) ---
    /// First active object with this name; inactive ones are not found.
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findObjectsWithTag(std::string_view tag) const;
    /// First live component of type T on an active object.
    template <class T>
    T* findObjectOfType() const {
        for (Component* c : live_)
            if (c && !c->life().destroyed && c->gameObject().activeInHierarchy())
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (Component* c : live_)
            if (c && !c->life().destroyed && c->gameObject().activeInHierarchy())
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    /// Calls fn(T&) on each live component of type T (or derived) on an active object, in creation
    /// order: what findObjectsOfType lists, without a list made or every component tested. For walks
    /// made every frame; the first walk of a type sets up its list. Components added during the walk
    /// wait for the next one.
    template <class T, class Fn>
    void forEachObjectOfType(Fn&& fn) const {
        const std::vector<ObjectId>& ids =
            typeLists_.list(ComponentLists::slotOf<T>(), &ComponentLists::isA<T>, live_);
        const std::size_t n = ids.size();
        for (std::size_t i = 0; i < n && i < ids.size(); ++i) {
            auto* c = static_cast<Component*>(ObjectTable::instance().find(ids[i]));
            if (c && !c->life().destroyed && c->gameObject().activeInHierarchy()) fn(*static_cast<T*>(c));
        }
    }
    /// Every live root object, in creation order.
    std::vector<GameObject*> rootObjects() const;
    std::size_t liveObjectCount() const;

    // Internal: used by GameObject and Component.
    void componentAdded(Component& c);
    void refreshObject(GameObject& root);
    void refreshComponent(Component& c);
    /// Destroys every live object not kept across loads (scene unload), at once.
    void unloadSceneObjects();

private:
    std::unique_ptr<GameObject> cloneDormant(const GameObject& original);
    void runStarts();
    template <class Fn>
    void forEachUpdating(unsigned hook, Fn&& fn);
    /// Calls `fn` on every live component that has been enabled (a throw is logged with `hook`'s name).
    template <class Fn>
    void tellEnabled(const char* hook, Fn&& fn);
    void processDestroys();
    void destroyNow(GameObject& root);
    void destroyComponentNow(Component& c);
    void releaseObject(GameObject& go);
    void collectSubtree(GameObject& root, std::vector<GameObject*>& out);
    void compactLists();
    void callHook(Component& c, void (Component::*hook)(), const char* what);

    Time time_;
    std::unique_ptr<Clock> clock_;
    double lastClock_ = 0.0;
    double physicsAccumulator_ = 0.0;
    bool quitRequested_ = false;
    Engine* previous_ = nullptr;

    RoutineScheduler routines_;
    AsyncScheduler async_;
    std::shared_ptr<MainThreadQueue> queue_;
    AssetStore assets_;
    SceneManager scenes_;
    std::vector<EngineSystem*> systems_;

    std::vector<std::unique_ptr<GameObject>> objects_;  // every live object, roots and children
    std::vector<Component*> live_;                      // live components in creation order
    // Each live_ entry's hook bits, side by side: a pass over a crowd's thousands of components reads
    // this array and touches only the few that have the hook.
    std::vector<unsigned> liveHooks_;
    mutable ComponentLists typeLists_;  // the live components of the types walked every frame
    std::vector<RefBase> pendingStart_;
    std::vector<RefBase> pendingDestroy_;
    std::vector<RefBase> pendingComponentDestroy_;
    struct TimedDestroy {
        RefBase object;
        double at;
    };
    std::vector<TimedDestroy> timedDestroys_;
    bool listsDirty_ = false;
};

/// Shorthands for game code.
inline Time& gameTime() { return Engine::current().time(); }

}  // namespace ob
