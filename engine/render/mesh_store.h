#pragma once
// Meshes kept on the CPU side and named by handle; the GPU backend uploads them when first drawn and
// again after an update. Main thread only.
#include <cstdint>

#include "engine/core/handle_pool.h"
#include "engine/render/mesh_data.h"

namespace ob {

/// Slot + generation: a handle to a removed mesh reads as invalid, never as its slot's next occupant.
/// The empty handle (index 0) names no mesh.
struct MeshHandle : PoolHandle {};

class MeshStore {
public:
    static MeshStore& instance();

    /// Stores a mesh and returns its handle; an invalid mesh (see MeshData::valid) is refused (empty handle).
    MeshHandle add(MeshData mesh);
    /// Replaces the mesh behind the handle (its version goes up). False for a stale handle or invalid mesh.
    bool update(MeshHandle handle, MeshData mesh);
    /// Frees the slot; the handle and its copies read as invalid from now on.
    void remove(MeshHandle handle);

    /// The mesh, or nullptr for an empty or stale handle.
    const MeshData* find(MeshHandle handle) const;
    /// The mesh's box in its own space (a zero box for a stale handle).
    Bounds bounds(MeshHandle handle) const;
    /// Grows on every update; the backend re-uploads when it changes.
    uint32_t version(MeshHandle handle) const;

private:
    MeshStore() = default;
    struct Entry {
        MeshData mesh;
        Bounds bounds;
        uint32_t version = 0;
    };
    HandlePool<Entry> entries_;
};

}  // namespace ob
