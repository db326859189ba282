#pragma once
// Every engine thing that can be referred to (game objects, transforms, components, data assets) is an
// Object with a slot in the object table. A handle is slot index + generation: destroying an object bumps
// the generation, so old handles read as empty instead of pointing at whatever reuses the slot.
#include <string>

#include "engine/core/handle_pool.h"

namespace ob {

/// An object's slot in the object table; the empty id (index 0) names nothing.
struct ObjectId : PoolHandle {};

class Object {
public:
    Object();
    virtual ~Object();
    /// Copies leave the id behind: a copy gets its own slot when it is registered.
    Object(const Object& other);
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

private:
    friend class ObjectTable;
    ObjectId id_;
    std::string name_;
};

/// Process-wide table of live objects. Single-threaded: only the main thread touches it.
class ObjectTable {
public:
    static ObjectTable& instance() {
        // Inline: every Ref read goes through here.
        static ObjectTable table;
        return table;
    }

    /// Gives the object a fresh slot (or the reserved one) and returns its id.
    ObjectId add(Object& object);
    /// Reserves a slot without an object yet (instantiate maps references before the copies exist).
    ObjectId reserve();
    /// Binds a reserved slot to its object.
    void bind(ObjectId reserved, Object& object);
    /// Gives back a reserved slot that was never bound.
    void release(ObjectId reserved);
    /// Frees the slot; every handle to it reads empty from now on.
    void remove(Object& object);
    /// The live object for the id, or nullptr when it was destroyed, is still only reserved, or never
    /// existed.
    Object* find(ObjectId id) const {
        Object* const* object = slots_.find(id);
        return object ? *object : nullptr;
    }
    /// Objects bound to a slot (reserved slots not counted).
    std::size_t liveCount() const { return live_; }

private:
    ObjectTable() = default;
    HandlePool<Object*> slots_;  // nullptr while only reserved
    std::size_t live_ = 0;
};

}  // namespace ob
