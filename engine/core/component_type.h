#pragma once
// What the runtime needs to know about a component's concrete type: its name and how to copy it.
// One per C++ type, made on first use; the registry (engine/reflect) gives it the game's type name.
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace ob {

class Component;

/// The per-frame hooks a type may have its own body for; the frame loop calls no other.
enum ComponentHook : unsigned {
    kHookPhysicsStep = 1u << 0,
    kHookUpdate = 1u << 1,
    kHookAfterUpdate = 1u << 2,
    kAllHooks = kHookPhysicsStep | kHookUpdate | kHookAfterUpdate,
};

struct ComponentType {
    std::string name;
    /// Copy-constructs a component of this type; nullptr for types that cannot be copied.
    std::unique_ptr<Component> (*copy)(const Component&) = nullptr;
    /// The C++ type described; a component of another dynamic type is treated as having every hook.
    const std::type_info* info = nullptr;
    /// ComponentHook bits of the hooks the type or one of its bases below Component declares.
    unsigned hooks = kAllHooks;
};

// Whether T (or a class between it and Component) declares a hook: its member pointer is then not
// Component's own. A hook it cannot name (declared private on the way) counts as declared.
template <class T>
constexpr bool declaresPhysicsStep() {
    if constexpr (requires { &T::onPhysicsStep; })
        return !std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>;
    else
        return true;
}
template <class T>
constexpr bool declaresUpdate() {
    if constexpr (requires { &T::onUpdate; })
        return !std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>;
    else
        return true;
}
template <class T>
constexpr bool declaresAfterUpdate() {
    if constexpr (requires { &T::onAfterUpdate; })
        return !std::is_same_v<decltype(&T::onAfterUpdate), void (Component::*)()>;
    else
        return true;
}

std::string demangledTypeName(const std::type_info& info);

template <class T>
ComponentType& componentTypeOf() {
    static ComponentType type = [] {
        ComponentType t;
        t.name = demangledTypeName(typeid(T));
        t.info = &typeid(T);
        t.hooks = (declaresPhysicsStep<T>() ? kHookPhysicsStep : 0u) |
                  (declaresUpdate<T>() ? kHookUpdate : 0u) |
                  (declaresAfterUpdate<T>() ? kHookAfterUpdate : 0u);
        if constexpr (std::is_copy_constructible_v<T>) {
            t.copy = [](const Component& c) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(c));
            };
        }
        return t;
    }();
    return type;
}

}  // namespace ob
