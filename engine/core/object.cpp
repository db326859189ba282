/*
 * Ties an object's lifetime to its slot in the table: add or bind fills the slot, the destructor
 * frees it, and the live count changes only at those two points.
 */
#include "engine/core/object.h"

#include <cassert>

namespace ob {

Object::Object() = default;
Object::Object(const Object& other) : name_(other.name_) {}
Object::~Object() {
    if (id_) ObjectTable::instance().remove(*this);
}

ObjectId ObjectTable::reserve() { return {slots_.allocate(nullptr)}; }

ObjectId ObjectTable::add(Object& object) {
    if (object.id_) return object.id_;
    ObjectId id = reserve();
    bind(id, object);
    return id;
}

void ObjectTable::bind(ObjectId reserved, Object& object) {
    Object** slot = slots_.find(reserved);
    assert(slot && !*slot);
    *slot = &object;
    object.id_ = reserved;
    ++live_;
}

void ObjectTable::release(ObjectId id) {
    Object** slot = slots_.find(id);
    // Only a still empty slot is freed, so an id bound in the meantime keeps its object.
    if (slot && !*slot) slots_.free(id);
}

void ObjectTable::remove(Object& object) {
    if (!slots_.free(object.id_)) return;
    object.id_ = {};
    --live_;
}

}  // namespace ob
