// The mesh store: handles to removed meshes read as gone, updates bump the version the GPU copy follows.
#include <gtest/gtest.h>

#include "engine/render/mesh_store.h"
#include "engine/render/procedural_mesh.h"

namespace {

using ob::MeshHandle;
using ob::MeshStore;

// Drives the shared MeshStore through handles: add hands one out, remove retires it, and the
// lookups must then tell it from a newer handle with the same index. Both tests remove their
// meshes, because the store outlives them.
TEST(MeshStoreTest, RemovedMeshReadsGoneEvenAfterItsSlotIsReused) {
    MeshStore& store = MeshStore::instance();
    const MeshHandle old = store.add(ob::makeBox({1, 1, 1}));
    ASSERT_TRUE(old);
    store.remove(old);
    const MeshHandle reuse = store.add(ob::makeBox({2, 2, 2}));
    ASSERT_EQ(reuse.index, old.index);
    EXPECT_EQ(store.find(old), nullptr);
    EXPECT_EQ(store.version(old), 0u);
    EXPECT_EQ(store.bounds(old).max, glm::vec3(0.0f)) << "a stale handle has a zero box";
    EXPECT_FALSE(store.update(old, ob::makeBox({3, 3, 3}))) << "a stale handle cannot replace the new mesh";
    // A box of size 2 reaches 1 from its centre; the refused size 3 would have given 1.5.
    EXPECT_EQ(store.bounds(reuse).max, glm::vec3(1.0f));
    store.remove(reuse);
}

TEST(MeshStoreTest, UpdateReplacesTheMeshAndRaisesItsVersion) {
    MeshStore& store = MeshStore::instance();
    const MeshHandle h = store.add(ob::makeBox({1, 1, 1}));
    const uint32_t before = store.version(h);
    EXPECT_GT(before, 0u);
    EXPECT_TRUE(store.update(h, ob::makeBox({4, 4, 4})));
    EXPECT_GT(store.version(h), before);
    EXPECT_EQ(store.bounds(h).max, glm::vec3(2.0f));

    ob::MeshData broken = ob::makeBox({1, 1, 1});
    // One normal fewer than there are positions makes the mesh invalid, so both update and add
    // must refuse it.
    broken.normals.pop_back();
    EXPECT_FALSE(store.update(h, broken));
    EXPECT_FALSE(store.add(broken)) << "an invalid mesh is refused";
    EXPECT_EQ(store.bounds(h).max, glm::vec3(2.0f)) << "a refused update keeps the mesh";
    store.remove(h);
}

}  // namespace
