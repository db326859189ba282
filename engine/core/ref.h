#pragma once
// Ref<T>: the only way a component keeps another object, component, transform or asset across frames.
// It reads empty once the target is destroyed, so "missing or destroyed" is one test.
#include <type_traits>
#include <unordered_map>

#include "engine/core/object.h"

namespace ob {

/// While `instantiate` copies a template, references into the template are redirected to the copies.
/// Ref's copy constructor consults the active remap; nothing else should touch this.
struct CloneRemap {
    std::unordered_map<uint32_t, ObjectId> map;  // by source slot index
    ObjectId apply(ObjectId id) const {
        auto it = map.find(id.index);
        return it != map.end() && ObjectTable::instance().find(id) ? it->second : id;
    }
};
namespace detail {
inline thread_local const CloneRemap* activeRemap = nullptr;
}

/// Non-template base so the registry and the loader can treat any reference field alike.
class RefBase {
public:
    RefBase() = default;
    // noexcept, so vectors of records holding refs move their elements (and their elements' own
    // vectors with their room) when they grow, instead of copying them.
    RefBase(const RefBase& o) noexcept
        : id_(detail::activeRemap ? detail::activeRemap->apply(o.id_) : o.id_) {}
    RefBase& operator=(const RefBase& o) noexcept {
        id_ = detail::activeRemap ? detail::activeRemap->apply(o.id_) : o.id_;
        return *this;
    }
    ObjectId id() const { return id_; }
    Object* object() const { return ObjectTable::instance().find(id_); }
    void setObject(Object* o) { id_ = o ? o->id() : ObjectId{}; }
    void reset() { id_ = {}; }
    explicit operator bool() const { return object() != nullptr; }

protected:
    ObjectId id_;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { setObject(target); }
    Ref(T& target) { setObject(&target); }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : RefBase(other) {}

    /// The live target, or nullptr when unset or destroyed.
    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
};

}  // namespace ob
