#include "engine/core/object.h"

#include <cassert>

namespace ob {

Object::Object() = default;
Object::Object(const Object& other) : name_(other.name_) {}
Object::~Object() {
    if (id_) ObjectTable::instance().remove(*this);
}

ObjectTable& ObjectTable::instance() {
    static ObjectTable table;
    return table;
}

ObjectTable::ObjectTable() { slots_.resize(1); }

ObjectId ObjectTable::reserve() {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = uint32_t(slots_.size());
        slots_.push_back({});
    }
    Slot& s = slots_[index];
    s.used = true;
    s.object = nullptr;
    return {index, s.generation};
}

ObjectId ObjectTable::add(Object& object) {
    if (object.id_) return object.id_;
    ObjectId id = reserve();
    bind(id, object);
    return id;
}

void ObjectTable::bind(ObjectId reserved, Object& object) {
    assert(reserved.index < slots_.size() && slots_[reserved.index].used);
    slots_[reserved.index].object = &object;
    object.id_ = reserved;
    ++live_;
}

void ObjectTable::release(ObjectId id) {
    if (!id || id.index >= slots_.size()) return;
    Slot& s = slots_[id.index];
    if (s.generation != id.generation || s.object) return;
    s.used = false;
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(id.index);
}

void ObjectTable::remove(Object& object) {
    ObjectId id = object.id_;
    if (!id || id.index >= slots_.size()) return;
    Slot& s = slots_[id.index];
    if (s.generation != id.generation) return;
    s.object = nullptr;
    s.used = false;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    free_.push_back(id.index);
    object.id_ = {};
    --live_;
}

}  // namespace ob
