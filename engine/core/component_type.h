#pragma once
// What the runtime needs to know about a component's concrete type: its name and how to copy it.
// One per C++ type, made on first use; the registry (engine/reflect) gives it the game's type name.
#include <memory>
#include <string>
#include <typeinfo>

namespace ob {

class Component;

struct ComponentType {
    std::string name;
    /// Copy-constructs a component of this type; nullptr for types that cannot be copied.
    std::unique_ptr<Component> (*copy)(const Component&) = nullptr;
};

std::string demangledTypeName(const std::type_info& info);

template <class T>
ComponentType& componentTypeOf() {
    static ComponentType type = [] {
        ComponentType t;
        t.name = demangledTypeName(typeid(T));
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
