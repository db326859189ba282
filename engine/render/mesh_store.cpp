#include "engine/render/mesh_store.h"

#include "engine/core/log.h"

namespace ob {

MeshStore& MeshStore::instance() {
    static MeshStore store;
    return store;
}

MeshStore::MeshStore() {
    slots_.resize(1);
}

const MeshStore::Slot* MeshStore::slot(MeshHandle h) const {
    if (h.index == 0 || h.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.index];
    return s.used && s.generation == h.generation ? &s : nullptr;
}

MeshHandle MeshStore::add(MeshData mesh) {
    if (!mesh.valid()) {
        log::error("mesh refused: normals, colours or indices do not match its positions");
        return {};
    }
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.bounds = mesh.bounds();
    s.mesh = std::move(mesh);
    s.used = true;
    ++s.version;
    return {index, s.generation};
}

bool MeshStore::update(MeshHandle h, MeshData mesh) {
    if (!slot(h) || !mesh.valid()) return false;
    Slot& s = slots_[h.index];
    s.bounds = mesh.bounds();
    s.mesh = std::move(mesh);
    ++s.version;
    return true;
}

void MeshStore::remove(MeshHandle h) {
    if (!slot(h)) return;
    Slot& s = slots_[h.index];
    s.mesh = {};
    s.used = false;
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(h.index);
}

const MeshData* MeshStore::find(MeshHandle h) const {
    const Slot* s = slot(h);
    return s ? &s->mesh : nullptr;
}

Bounds MeshStore::bounds(MeshHandle h) const {
    const Slot* s = slot(h);
    return s ? s->bounds : Bounds{};
}

uint32_t MeshStore::version(MeshHandle h) const {
    const Slot* s = slot(h);
    return s ? s->version : 0;
}

}  // namespace ob
