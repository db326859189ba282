#pragma once
// Animation-state callbacks: small classes attached to controller states by type name, with their fields
// set from the controller file. Each Animator gets its own instances. A state's callbacks hear
// onStateEnter when the state is entered, onStateUpdate on every later update while it plays, and
// onStateExit when the layer leaves it (at the start of the transition away, before the next state's
// onStateEnter, so the callbacks of one layer never overlap).
//
//   struct SwingWindow : ob::StateCallback {
//       float from = 0.4f, to = 0.6f;
//       void onStateUpdate(ob::Animator& a, const ob::AnimatorStateInfo& s, int) override { ... }
//   };
//   ob::registerStateCallback<SwingWindow>("SwingWindow").field("from", &SwingWindow::from);
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/reflect/registry.h"

namespace ob {

class Animator;
struct AnimatorState;

/// What a state callback (or getCurrentAnimatorStateInfo) sees of a playing state. Transient: it
/// describes the state at the moment it is handed out.
struct AnimatorStateInfo {
    const AnimatorState* state = nullptr;  ///< nullptr: no state (no controller, or no such layer)
    const std::string* layerName = nullptr;
    /// 0 at the state's start, 1 at the end of the clip's first play; grows past 1 (looping or not).
    float normalizedTime = 0.0f;
    /// Seconds one play of the state lasts at its own speed (the clip's length / |state speed|).
    float length = 0.0f;
    float speed = 1.0f;  ///< the state's speed multiplier
    bool loop = false;

    /// True for the state's name, or "Layer Name.State Name".
    bool isName(std::string_view name) const;
    /// The state's name ("" when there is none).
    const std::string& name() const;
};

class StateCallback {
public:
    virtual ~StateCallback() = default;
    virtual void onStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
    virtual void onStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
    virtual void onStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
};

/// A registered callback class: how to make one, and where its fields are described (the type registry,
/// as a record of the same name).
struct StateCallbackType {
    std::string name;
    /// A fresh instance with its class defaults, and the pointer its field addresses expect.
    std::function<std::pair<std::unique_ptr<StateCallback>, void*>()> create;
};

/// The registered callback classes by name.
class StateCallbackTypes {
public:
    static StateCallbackTypes& instance();
    const StateCallbackType* find(std::string_view name) const;
    /// Registering a name again replaces the earlier class.
    void add(StateCallbackType type);

private:
    std::vector<std::unique_ptr<StateCallbackType>> types_;
};

/// Registers a callback class under its data name; the builder lists the fields that data may set.
/// Fields may be flags, integers, numbers, texts, vectors, colours or enumerations.
template <class T>
TypeBuilder<T> registerStateCallback(const std::string& name) {
    static_assert(std::is_base_of_v<StateCallback, T> && std::is_default_constructible_v<T>);
    StateCallbackType type;
    type.name = name;
    type.create = [] {
        auto p = std::make_unique<T>();
        void* self = p.get();
        return std::pair<std::unique_ptr<StateCallback>, void*>(std::move(p), self);
    };
    StateCallbackTypes::instance().add(std::move(type));
    return registerRecord<T>(name);
}

/// One field value read from a controller file, ready to be written into each new instance.
struct StateCallbackField {
    std::string name;
    FieldKind kind = FieldKind::Float;
    std::function<void*(void*)> address;
    std::function<void(void*, int)> setEnum;
    bool b = false;
    int i = 0;
    float f[4] = {0, 0, 0, 0};
    std::string s;

    void apply(void* self) const;
};

/// A callback attached to a state in a controller file. It keeps the class it was read against, so a
/// name registered again later (by another class) cannot mismatch the field values read here.
struct StateCallbackDef {
    std::string typeName;
    std::function<std::pair<std::unique_ptr<StateCallback>, void*>()> create;
    std::vector<StateCallbackField> fields;

    /// A new instance with the file's field values over the class defaults.
    std::unique_ptr<StateCallback> instantiate() const;
};

}  // namespace ob
