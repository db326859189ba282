/*
 * Keeps the run-time descriptions of types and enums, and runs the responses bound to their
 * operations. The single Registry owns one TypeDesc per name and also finds it by C++ type.
 * Lookups inside a description climb the base pointers, so a base has to be registered before the
 * types that name it. Registering a name again refills its TypeDesc in place, which keeps its
 * address valid for both indexes and for derived types.
 */
#include "engine/reflect/registry.h"

#include <cstdlib>

#include "engine/core/log.h"

namespace ob {

const char* fieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool:
            return "a flag";
        case FieldKind::Int:
            return "an integer";
        case FieldKind::Float:
            return "a number";
        case FieldKind::String:
            return "a text";
        case FieldKind::Vec2:
            return "a 2D vector";
        case FieldKind::Vec3:
            return "a 3D vector";
        case FieldKind::Vec4:
            return "a 4D vector";
        case FieldKind::Color:
            return "a colour";
        case FieldKind::Enum:
            return "an enumeration value";
        case FieldKind::List:
            return "a list";
        case FieldKind::Record:
            return "a record";
        case FieldKind::ObjectRef:
            return "an object reference";
        case FieldKind::TransformRef:
            return "a transform reference";
        case FieldKind::ComponentRef:
            return "a component reference";
        case FieldKind::AssetRef:
            return "an asset reference";
        case FieldKind::Response:
            return "a response";
    }
    return "?";
}

const char* argKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Int:
            return "an integer";
        case ArgKind::Float:
            return "a number";
        case ArgKind::String:
            return "a text";
        case ArgKind::Bool:
            return "a flag";
        case ArgKind::Object:
            return "an object reference";
    }
    // Reached only by a value outside the enumerators, since each of them has a case above.
    return "?";
}

// Names match exactly, case included. When none matches, `out` keeps the value the caller gave it.
bool EnumDesc::find(std::string_view name, int& out) const {
    for (const auto& [n, v] : values) {
        if (n == name) {
            out = v;
            return true;
        }
    }
    return false;
}

// Searches the type itself before its bases, so a field declared again in a derived type hides the
// base's field of that name.
const FieldDesc* TypeDesc::findField(std::string_view n) const {
    for (const TypeDesc* t = this; t; t = t->base)
        for (const FieldDesc& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OperationDesc* TypeDesc::findOperation(std::string_view n) const {
    for (const TypeDesc* t = this; t; t = t->base)
        for (const OperationDesc& op : t->operations)
            if (op.name == n) return &op;
    return nullptr;
}

// Recursion puts the root type's fields first and this type's last. A name declared at two levels
// appears twice here, unlike in findField. The pointers lead into the descriptions' own lists, so
// registering one of those types again invalidates them.
std::vector<const FieldDesc*> TypeDesc::allFields() const {
    std::vector<const FieldDesc*> out;
    if (base) out = base->allFields();
    for (const FieldDesc& f : fields) out.push_back(&f);
    return out;
}

Registry& Registry::instance() {
    static Registry registry;
    return registry;
}

const TypeDesc* Registry::find(std::string_view name) const {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : it->second;
}

const TypeDesc* Registry::findByType(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// Matches the exact type with no climb to a base, so a type that was not registered itself gives
// null.
const TypeDesc* Registry::typeOf(Object& object) const { return findByType(typeid(object)); }

TypeDesc& Registry::add(std::type_index type, std::string name, TypeRole role) {
    // Registering twice (tests, or two entry points) starts the description afresh.
    auto it = byName_.find(name);
    if (it == byName_.end()) {
        it = byName_.emplace(name, std::make_unique<TypeDesc>()).first;
        index_.emplace(it->first, it->second.get());
    }
    TypeDesc& d = *it->second;
    // Clears the old fields, operations and base as well, so a repeated registration has to supply
    // all of them again. `name` is moved from only after the map has made its own copy for the
    // key.
    d = TypeDesc{};
    d.name = std::move(name);
    d.role = role;
    byType_[type] = &d;
    return d;
}

const EnumDesc* Registry::findEnum(std::type_index type) const {
    auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : &it->second;
}

void Registry::addEnum(std::type_index type, EnumDesc desc) { enums_[type] = std::move(desc); }

std::vector<std::string> Registry::typeNames() const {
    std::vector<std::string> out;
    for (const auto& [n, d] : byName_) out.push_back(n);
    return out;
}

// Each target is resolved just before its own step, so an earlier action can decide whether a
// later one still runs. An operation must not add or remove actions in this same response, because
// that could invalidate the loop's iterators.
void Response::invoke() const {
    for (const BoundAction& a : actions) {
        Object* target = a.target.object();
        if (!target || !a.operation) continue;  // a destroyed target skips its step
        a.operation->call(target, a.arg);
    }
}

bool Registry::firstTime(std::string_view group) {
    for (const std::string& g : groups_)
        if (g == group) return false;
    // The group is recorded before the caller registers anything, so a nested call for the same
    // group gets false instead of recursing.
    groups_.emplace_back(group);
    return true;
}

const TypeDesc* componentRootType() {
    const TypeDesc* root = Registry::instance().findByType(typeid(Component));
    if (root) return root;
    // Lets callers ask for the root before start-up has registered the engine types. The second
    // lookup is needed to see what this call added.
    registerEngineTypes();
    return Registry::instance().findByType(typeid(Component));
}

namespace detail {

// Does not return: a type left without its base would silently lose the inherited fields and
// operations in every lookup.
void missingBase(const std::string& type, const std::string& base) {
    log::error("registry: ", type, " names ", base, " as its base before ", base, " registered");
    std::abort();
}

}  // namespace detail

}  // namespace ob
