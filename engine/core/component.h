#pragma once
// Base of every behaviour attached to a GameObject. The frame loop calls the hooks; see engine.h for
// the order within a frame.
#include <functional>

#include "engine/core/component_type.h"
#include "engine/core/memory_release.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace ob {

class GameObject;
class Transform;
class Collider;
class Routine;
struct RoutineState;

class Component : public Object {
public:
    Component() = default;
    /// A copy keeps the enabled flag and the fields of the subclass, nothing of the original's life.
    Component(const Component& other);
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const ComponentType& type() const { return *type_; }
    const std::string& typeName() const { return type_->name; }

    bool enabled() const { return enabled_; }
    /// Enabling calls onEnable (and onStart before the next update); disabling calls onDisable.
    void setEnabled(bool enabled);
    /// Enabled, on an object active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const;

    /// The fields every component has in data (`enabled`); defined with the registry in engine/reflect.
    static void registerType();

    // --- hooks ---
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onAfterUpdate() {}
    virtual void onPhysicsStep() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onRootMotion() {}
    virtual void onIKPass(int /*layer*/) {}
    virtual void onAppPause(bool /*paused*/) {}
    /// Low memory: drop what can be made again (adding what went to `released`); the object stays usable.
    virtual void onLowMemory(MemoryReleased& /*released*/) {}

    // --- routines owned by this component ---
    /// Starts a coroutine at once; it runs until its first wait. It stops when this component's object
    /// is deactivated or destroyed, or by stopRoutine / stopAllRoutines. Returns an id for stopRoutine.
    int startRoutine(Routine routine);
    void stopRoutine(int id);
    void stopAllRoutines();
    /// Calls fn once after `seconds` of scaled time, unless this component is destroyed first.
    void invoke(std::function<void()> fn, float seconds);
    void cancelInvokes();

    // Internal to the engine.
    struct LifeState {
        bool registered = false;     // in the engine's live list
        bool created = false;        // onCreate ran
        bool enabledCalled = false;  // between onEnable and onDisable
        bool started = false;
        bool destroyPending = false;
        bool destroyed = false;
        std::size_t liveIndex = 0;
    };
    LifeState& life() { return life_; }
    const LifeState& life() const { return life_; }
    void attach(GameObject& owner, const ComponentType& type) {
        gameObject_ = &owner;
        type_ = &type;
        hooks_ = type.info && *type.info == typeid(*this) ? type.hooks : kAllHooks;
    }
    /// ComponentHook bits: the per-frame hooks the frame loop calls on this component.
    unsigned hooks() const { return hooks_; }

private:
    GameObject* gameObject_ = nullptr;
    const ComponentType* type_ = nullptr;
    unsigned hooks_ = kAllHooks;
    bool enabled_ = true;
    LifeState life_;
};

}  // namespace ob
