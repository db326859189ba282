#pragma once
// The type registry: each component, data asset and plain record type registers once, with its type
// name (the game's class name), its fields by name and its public operations (no argument or one).
// The scene loader builds objects from data through it; bound responses call operations through it.
// Every type registers in a static registerType() next to its class; fields shared by a family of types
// are registered once on the base class (registerBase) and pulled in with base<>(). Every component
// inherits Component's own fields (`enabled`) without asking. This example is compiled and checked by
// tests/reflect/test_registry.cpp:
//
//   void Lamp::registerType() {
//       registerComponent<Lamp>("Lamp")
//           .base<Switch>()
//           .field("brightness", &Lamp::brightness)
//           .operation("Flicker", &Lamp::flicker);
//   }
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/asset_store.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/reflect/action.h"
#include "engine/reflect/color.h"

namespace ob {

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Vec4,
    Color,
    Enum,
    List,
    Record,
    ObjectRef,     ///< Ref<GameObject>: a scene object or a template
    TransformRef,  ///< Ref<Transform>: a scene object's transform
    ComponentRef,  ///< Ref<SomeComponent>: a component of a scene object (or of a template)
    AssetRef,      ///< Ref<SomeAsset>: a shared data asset
    Response,      ///< a bound response
};
const char* fieldKindName(FieldKind kind);

struct TypeDesc;

struct EnumDesc {
    std::vector<std::pair<std::string, int>> values;
    bool find(std::string_view name, int& out) const;
};

struct FieldDesc {
    std::string name;
    FieldKind kind = FieldKind::Int;
    /// Address of the field inside its owner (owner is the most-derived object, see TypeDesc::self).
    std::function<void*(void* owner)> address;

    // Enum
    std::function<const EnumDesc*()> enumDesc;  ///< looked up when used: enums may register later
    std::function<void(void* field, int value)> setEnum;
    std::function<int(const void* field)> getEnum;
    // List: element access and the element's own description (address is the identity there)
    std::shared_ptr<FieldDesc> element;
    std::function<std::size_t(const void* list)> listSize;
    std::function<void(void* list, std::size_t n)> listResize;
    std::function<void*(void* list, std::size_t i)> listAt;
    // Record
    std::function<const TypeDesc*()> record;
    /// The registered type that declared the field (its `self` gives the owner pointer for address).
    const TypeDesc* ownerType = nullptr;
    // References: what the target must be
    std::function<bool(Object*)> accepts;
    std::string targetType;
};

struct OperationDesc {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::string argType;  ///< for Object arguments: the expected type's name
    std::function<bool(Object*)> acceptsArg;
    std::function<void(Object* self, const ActionArg& arg)> call;
};

enum class TypeRole { Component, Asset, Record, Object };

struct TypeDesc {
    std::string name;
    TypeRole role = TypeRole::Record;
    const TypeDesc* base = nullptr;
    std::vector<FieldDesc> fields;
    std::vector<OperationDesc> operations;
    std::function<std::unique_ptr<Component>()> createComponent;
    std::function<std::unique_ptr<Asset>()> createAsset;
    const ComponentType* componentType = nullptr;
    /// Object* (this type's objects) → the most-derived pointer that field addresses expect.
    std::function<void*(Object*)> self;
    /// True when the object is of this type (or derived from it).
    std::function<bool(Object*)> isInstance;

    /// Searches this type, then its bases.
    const FieldDesc* findField(std::string_view name) const;
    const OperationDesc* findOperation(std::string_view name) const;
    /// Fields of the bases first, then this type's, in registration order.
    std::vector<const FieldDesc*> allFields() const;
};

class Registry {
public:
    static Registry& instance();
    const TypeDesc* find(std::string_view name) const;
    const TypeDesc* findByType(std::type_index type) const;
    /// The registered type of a live component, asset or object (most derived), or nullptr.
    const TypeDesc* typeOf(Object& object) const;
    TypeDesc& add(std::type_index type, std::string name, TypeRole role);
    const EnumDesc* findEnum(std::type_index type) const;
    void addEnum(std::type_index type, EnumDesc desc);
    std::vector<std::string> typeNames() const;
    /// True the first time `group` is named. A folder's list of registrations runs once: registering
    /// a type again would free the operation descriptions that loaded responses point at.
    bool firstTime(std::string_view group);

private:
    std::map<std::string, std::unique_ptr<TypeDesc>, std::less<>> byName_;
    // find() is on every component and call of every scene load: hashed, keys view byName_'s keys
    std::unordered_map<std::string_view, TypeDesc*> index_;
    // record and enum fields look their type up on every read: hashed too
    std::unordered_map<std::type_index, TypeDesc*> byType_;
    std::unordered_map<std::type_index, EnumDesc> enums_;
    std::vector<std::string> groups_;
};

/// The description of Component itself, the implicit base of every component type (registered on
/// first use).
const TypeDesc* componentRootType();

// ---------------------------------------------------------------------------------------------------
namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

template <class T>
void describe(FieldDesc& f);

template <class T>
void describeRef(FieldDesc& f) {
    f.accepts = [](Object* o) { return o == nullptr || dynamic_cast<T*>(o) != nullptr; };
    if constexpr (std::is_same_v<T, GameObject>) {
        f.kind = FieldKind::ObjectRef;
        f.targetType = "GameObject";
    } else if constexpr (std::is_same_v<T, Transform>) {
        f.kind = FieldKind::TransformRef;
        f.targetType = "Transform";
    } else if constexpr (std::is_base_of_v<Component, T>) {
        f.kind = FieldKind::ComponentRef;
        f.targetType = demangledTypeName(typeid(T));
    } else if constexpr (std::is_base_of_v<Asset, T>) {
        f.kind = FieldKind::AssetRef;
        f.targetType = demangledTypeName(typeid(T));
    } else {
        static_assert(std::is_base_of_v<Object, T>, "Ref target must be an engine object");
        f.kind = FieldKind::ObjectRef;
    }
}

template <class T>
void describe(FieldDesc& f) {
    if constexpr (std::is_same_v<T, bool>) {
        f.kind = FieldKind::Bool;
    } else if constexpr (std::is_enum_v<T>) {
        f.kind = FieldKind::Enum;
        f.enumDesc = [] { return Registry::instance().findEnum(typeid(T)); };
        f.setEnum = [](void* p, int v) { *static_cast<T*>(p) = static_cast<T>(v); };
        f.getEnum = [](const void* p) { return static_cast<int>(*static_cast<const T*>(p)); };
    } else if constexpr (std::is_same_v<T, int>) {
        f.kind = FieldKind::Int;
    } else if constexpr (std::is_same_v<T, float>) {
        f.kind = FieldKind::Float;
    } else if constexpr (std::is_same_v<T, std::string>) {
        f.kind = FieldKind::String;
    } else if constexpr (std::is_same_v<T, glm::vec2>) {
        f.kind = FieldKind::Vec2;
    } else if constexpr (std::is_same_v<T, glm::vec3>) {
        f.kind = FieldKind::Vec3;
    } else if constexpr (std::is_same_v<T, glm::vec4>) {
        f.kind = FieldKind::Vec4;
    } else if constexpr (std::is_same_v<T, Color>) {
        f.kind = FieldKind::Color;
    } else if constexpr (std::is_same_v<T, Response>) {
        f.kind = FieldKind::Response;
    } else if constexpr (IsRef<T>::value) {
        describeRef<typename IsRef<T>::Target>(f);
    } else if constexpr (IsVector<T>::value) {
        using E = typename IsVector<T>::Element;
        f.kind = FieldKind::List;
        f.element = std::make_shared<FieldDesc>();
        f.element->name = f.name + "[]";
        f.element->address = [](void* p) { return p; };
        describe<E>(*f.element);
        f.listSize = [](const void* p) { return static_cast<const T*>(p)->size(); };
        f.listResize = [](void* p, std::size_t n) { static_cast<T*>(p)->resize(n); };
        f.listAt = [](void* p, std::size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
    } else {
        static_assert(std::is_class_v<T>, "unsupported field type");
        f.kind = FieldKind::Record;
        f.record = [] { return Registry::instance().findByType(typeid(T)); };
    }
}

template <class A>
void describeArg(OperationDesc& op) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) {
        op.arg = ArgKind::Bool;
    } else if constexpr (std::is_same_v<D, int>) {
        op.arg = ArgKind::Int;
    } else if constexpr (std::is_same_v<D, float>) {
        op.arg = ArgKind::Float;
    } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
        op.arg = ArgKind::String;
    } else {
        static_assert(std::is_pointer_v<D>,
                      "operation arguments: bool, int, float, string or an object pointer");
        using T = std::remove_pointer_t<D>;
        op.arg = ArgKind::Object;
        op.argType = demangledTypeName(typeid(T));
        op.acceptsArg = [](Object* o) { return o == nullptr || dynamic_cast<T*>(o) != nullptr; };
    }
}

template <class A>
decltype(auto) argValue(const ActionArg& a) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return a.b;
    else if constexpr (std::is_same_v<D, int>)
        return a.i;
    else if constexpr (std::is_same_v<D, float>)
        return a.f;
    else if constexpr (std::is_same_v<D, std::string>)
        return (a.s);
    else if constexpr (std::is_same_v<D, std::string_view>)
        return std::string_view(a.s);
    else
        return dynamic_cast<std::remove_pointer_t<D>*>(a.object.object());
}

/// Programmer error: base<B>() before B registered. Logs and aborts.
[[noreturn]] void missingBase(const std::string& type, const std::string& base);

template <class C>
void describeSelf(TypeDesc& d) {
    d.self = [](Object* o) -> void* { return static_cast<C*>(o); };
    d.isInstance = [](Object* o) { return dynamic_cast<C*>(o) != nullptr; };
    if constexpr (std::is_base_of_v<Component, C> && !std::is_same_v<C, Component>)
        d.base = componentRootType();
}

}  // namespace detail

template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeDesc& desc) : desc_(desc) {}

    /// A field read from and written to data under `name`.
    template <class M, class Owner>
    TypeBuilder& field(const std::string& name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, C>);
        FieldDesc f;
        f.name = name;
        M C::*mp = member;
        f.address = [mp](void* owner) -> void* { return &(static_cast<C*>(owner)->*mp); };
        f.ownerType = &desc_;
        detail::describe<M>(f);
        desc_.fields.push_back(std::move(f));
        return *this;
    }
    /// A public operation with no argument, callable from bound responses.
    template <class R, class Owner>
    TypeBuilder& operation(const std::string& name, R (Owner::*fn)()) {
        OperationDesc op;
        op.name = name;
        op.arg = ArgKind::None;
        op.call = [fn](Object* self, const ActionArg&) { (static_cast<C*>(self)->*fn)(); };
        desc_.operations.push_back(std::move(op));
        return *this;
    }
    /// A public operation with one constant argument fixed in data.
    template <class R, class Owner, class A>
    TypeBuilder& operation(const std::string& name, R (Owner::*fn)(A)) {
        OperationDesc op;
        op.name = name;
        detail::describeArg<A>(op);
        op.call = [fn](Object* self, const ActionArg& a) {
            (static_cast<C*>(self)->*fn)(detail::argValue<A>(a));
        };
        desc_.operations.push_back(std::move(op));
        return *this;
    }
    /// Inherits the fields and operations registered for a base type, which must be registered first.
    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, C> && !std::is_same_v<B, C>);
        desc_.base = Registry::instance().findByType(typeid(B));
        if (!desc_.base) detail::missingBase(desc_.name, demangledTypeName(typeid(B)));
        return *this;
    }
    TypeDesc& desc() { return desc_; }

private:
    TypeDesc& desc_;
};

template <class C>
TypeBuilder<C> registerComponent(const std::string& name) {
    static_assert(std::is_base_of_v<Component, C>);
    TypeDesc& d = Registry::instance().add(typeid(C), name, TypeRole::Component);
    ComponentType& rt = componentTypeOf<C>();
    rt.name = name;
    d.componentType = &rt;
    d.createComponent = [] { return std::unique_ptr<Component>(std::make_unique<C>()); };
    detail::describeSelf<C>(d);
    return TypeBuilder<C>(d);
}

template <class C>
TypeBuilder<C> registerAsset(const std::string& name) {
    static_assert(std::is_base_of_v<Asset, C>);
    TypeDesc& d = Registry::instance().add(typeid(C), name, TypeRole::Asset);
    d.createAsset = [] { return std::unique_ptr<Asset>(std::make_unique<C>()); };
    detail::describeSelf<C>(d);
    return TypeBuilder<C>(d);
}

/// A base class of components or assets: the fields and operations its family shares, pulled in by
/// each member with base<>(). Data cannot create it ("type: Collider" is a load error).
template <class C>
TypeBuilder<C> registerBase(const std::string& name) {
    static_assert(std::is_base_of_v<Component, C> || std::is_base_of_v<Asset, C>);
    TypeDesc& d = Registry::instance().add(
        typeid(C), name, std::is_base_of_v<Component, C> ? TypeRole::Component : TypeRole::Asset);
    detail::describeSelf<C>(d);
    return TypeBuilder<C>(d);
}

/// A plain data record nested in components or assets (no operations).
template <class C>
TypeBuilder<C> registerRecord(const std::string& name) {
    TypeDesc& d = Registry::instance().add(typeid(C), name, TypeRole::Record);
    return TypeBuilder<C>(d);
}

/// Names for an enumeration's values, as data writes them.
template <class E>
void registerEnum(std::vector<std::pair<std::string, E>> values) {
    EnumDesc d;
    for (auto& [n, v] : values) d.values.emplace_back(n, static_cast<int>(v));
    Registry::instance().addEnum(typeid(E), std::move(d));
}

/// Registers the core's own types: Component (the fields every component has) and GameObject (its
/// operations). Idempotent.
void registerEngineTypes();

}  // namespace ob
