/*
 * Owns the meshes behind the handles and keeps each one's box and version beside it. Both add()
 * and update() check a mesh before storing it, so lookups need no further check.
 */
#include "engine/render/mesh_store.h"

#include "engine/core/log.h"

namespace ob {

MeshStore& MeshStore::instance() {
    static MeshStore store;
    return store;
}

MeshHandle MeshStore::add(MeshData mesh) {
    if (!mesh.valid()) {
        log::error("mesh refused: normals, colours or indices do not match its positions");
        return {};
    }
    // Must be computed before the move below empties the mesh.
    const Bounds bounds = mesh.bounds();
    return {entries_.allocate({std::move(mesh), bounds, 1})};
}

bool MeshStore::update(MeshHandle h, MeshData mesh) {
    Entry* e = entries_.find(h);
    if (!e || !mesh.valid()) return false;
    e->bounds = mesh.bounds();
    e->mesh = std::move(mesh);
    // Versions start at 1; version() returns 0 for a handle that finds nothing.
    ++e->version;
    return true;
}

void MeshStore::remove(MeshHandle h) { entries_.free(h); }

const MeshData* MeshStore::find(MeshHandle h) const {
    const Entry* e = entries_.find(h);
    return e ? &e->mesh : nullptr;
}

Bounds MeshStore::bounds(MeshHandle h) const {
    const Entry* e = entries_.find(h);
    return e ? e->bounds : Bounds{};
}

uint32_t MeshStore::version(MeshHandle h) const {
    const Entry* e = entries_.find(h);
    return e ? e->version : 0;
}

}  // namespace ob
