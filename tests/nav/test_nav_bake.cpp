// When the navmesh is baked, kept, loaded from the disk cache or baked over a damaged file.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <filesystem>
#include <fstream>

#include <DetourNavMesh.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "engine/nav/nav_cache.h"
#include "nav_fixture.h"

namespace ob::test {
namespace {

namespace fs = std::filesystem;

// Drives a nav world through its ways of getting a mesh: a fresh bake, the copy in memory, the
// disk cache, a bake over a rejected file, and a refusal. The tests lay a level, send an agent
// across it or call build(), then read the world's counters to tell which way was taken.
// startEngine() plays a program restart: the counters begin again while the cache directory stays,
// so a round finds on disk what earlier rounds left. The damage tests need that order: damage the
// file, start the engine, lay the level, walk.
long peakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class NavBakeTest : public NavFixture {
protected:
    void level() {
        box(-20, 20, -20, 20, 0.0f);
        box(-3, 3, -3, 3, 3.0f, 3.0f, false);
        link({-10, 0, 15}, {10, 0, 15});
    }
    // One agent walking across the level: it uses the mesh, whichever way it came.
    void walkAcross() {
        NavMeshAgent& a = agent({-10, 0, -10});
        // A failed ASSERT returns from this helper alone; the calling test still runs on to its
        // counter checks.
        ASSERT_TRUE(a.setDestination({10, 0, 10}));
        EXPECT_EQ(a.pathStatus(), NavMeshPathStatus::PathComplete);
        // The straight line is sqrt(20² + 20²), about 28.3 m, so 15 s needs nearly 2 m/s before
        // any detour round the block.
        EXPECT_TRUE(stepUntil(15.0, [&] { return a.remainingDistance() <= 0.01f; }));
    }
    std::vector<fs::path> cacheFiles() const {
        std::vector<fs::path> out;
        // The directory may not exist before the first cache write, and directory_iterator throws
        // on a missing path. The order of the entries is unspecified, so callers check the count
        // before they use entry 0.
        if (fs::exists(cacheDir))
            for (auto& e : fs::directory_iterator(cacheDir)) out.push_back(e.path());
        return out;
    }
};

TEST_F(NavBakeTest, BakesLazilyOnFirstUseAndWritesTheCache) {
    level();
    seconds(0.5);
    EXPECT_EQ(world->stats().bakes, 0) << "no agent, no query: nothing to bake for";
    walkAcross();
    EXPECT_EQ(world->stats().bakes, 1);
    EXPECT_EQ(world->stats().cacheWrites, 1);
    EXPECT_GT(world->stats().polygons, 0);
    EXPECT_EQ(world->stats().links, 1);
    EXPECT_EQ(cacheFiles().size(), 1u);
}

TEST_F(NavBakeTest, RestartLoadsTheCacheInsteadOfBaking) {
    level();
    walkAcross();
    ASSERT_EQ(world->stats().bakes, 1);

    // The first engine holds the mesh in memory, so the disk cache is put to use only once that
    // engine is replaced.
    startEngine();
    level();
    walkAcross();
    EXPECT_EQ(world->stats().bakes, 0) << "same triangles, links and settings: taken from the cache";
    EXPECT_EQ(world->stats().cacheLoads, 1);
    EXPECT_EQ(world->stats().links, 1);
}

TEST_F(NavBakeTest, ReloadingTheSameLevelKeepsTheMeshAndADifferentOneBakesAgain) {
    // Geometry only (no links), so the level's geometry alone tells that it changed.
    auto blocks = [&](bool withBlock) {
        box(-20, 20, -20, 20, 0.0f);
        if (withBlock) box(-3, 3, -3, 3, 3.0f, 3.0f, false);
    };
    auto clear = [&] {
        for (GameObject* root : engine->rootObjects()) engine->destroy(*root);
        // Runs a frame between the old level and the next, so the two are not swapped within one
        // step.
        seconds(0.02);
    };
    blocks(true);
    walkAcross();
    clear();
    blocks(true);
    walkAcross();
    // Rebuilds count the times a changed level was looked at, bakes the times a mesh was really
    // made: two against one here.
    EXPECT_EQ(world->stats().bakes, 1);
    EXPECT_EQ(world->stats().cacheLoads, 0) << "kept in memory, not even read from disk";
    EXPECT_EQ(world->stats().rebuilds, 2) << "the reload was noticed";

    clear();
    blocks(false);  // the block is gone: another level
    walkAcross();
    // Still the same world, so the count goes on from 1. The second cache file shows that the new
    // level has its own key and leaves the first file alone.
    EXPECT_EQ(world->stats().bakes, 2);
    EXPECT_EQ(cacheFiles().size(), 2u);
}

TEST_F(NavBakeTest, DamagedCacheFileIsIgnoredAndRewritten) {
    level();
    walkAcross();
    ASSERT_EQ(cacheFiles().size(), 1u);
    const fs::path file = cacheFiles()[0];
    const auto size = fs::file_size(file);

    struct Damage {
        const char* name;
        // Gets the size of the undamaged file. A plain function pointer is enough because the
        // lambdas capture nothing.
        void (*apply)(const fs::path&, std::uintmax_t);
    };
    const Damage damages[] = {
        {"truncated", [](const fs::path& f, std::uintmax_t n) { fs::resize_file(f, n / 2); }},
        {"flipped byte",
         [](const fs::path& f, std::uintmax_t n) {
             // in | out opens the file without emptying it, so the length stays right and a length
             // check alone cannot notice the change.
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(std::streamoff(n - 7));
             io.put('\x5a');
         }},
        {"empty", [](const fs::path& f, std::uintmax_t) { std::ofstream(f, std::ios::trunc); }},
        {"header claims 2 GB",
         [](const fs::path& f, std::uintmax_t) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(16);  // after magic, version and key
             // 2^31 is one more than a signed 32-bit int can hold, so the shift is done in 64
             // bits. The 8 bytes replace offsets 16 to 23 and the rest of the file stays as it
             // was.
             const uint64_t claimed = uint64_t(1) << 31;
             io.write(reinterpret_cast<const char*>(&claimed), sizeof(claimed));
         }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        // Every round damages the same file. That works because the round before ended with the
        // file rewritten, which the size check at the end of the loop confirms.
        d.apply(file, size);
        // The peak is a high-water mark that never falls, so it is read just before the restart
        // and only growth from loading and baking counts.
        const long peakBefore = peakMemoryKb();
        startEngine();
        level();
        walkAcross();
        // ru_maxrss is in kilobytes on Linux, so the bound is 256 MB, an eighth of the 2 GB the
        // last header claims.
        EXPECT_LT(peakMemoryKb() - peakBefore, 256 * 1024) << "nothing allocated for a size the file lacks";
        EXPECT_EQ(world->stats().cacheRejects, 1);
        EXPECT_EQ(world->stats().bakes, 1);
        EXPECT_EQ(fs::file_size(file), size) << "rewritten whole";
    }
    // One more restart without damage: the file written by the last round must load, not merely
    // have the right length.
    startEngine();
    level();
    walkAcross();
    EXPECT_EQ(world->stats().bakes, 0);
    EXPECT_EQ(world->stats().cacheLoads, 1);
}

// A tile as Detour lays it out: where each part of the data starts (each 4-byte aligned).
struct TileParts {
    // Borrows the vector's memory: the pointers hold as long as the vector lives and is not
    // resized.
    explicit TileParts(std::vector<unsigned char>& bytes) : data(bytes.data()) {
        // Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
        auto align = [](std::size_t n) { return (n + 3) & ~std::size_t(3); };
        std::size_t at = align(sizeof(dtMeshHeader));
        auto next = [&](std::size_t n) {
            unsigned char* p = data + at;
            at += align(n);
            return p;
        };
        // The counts are read once, here. A count changed later does not move the part pointers,
        // so a damage can spoil the header and still reach the parts.
        const dtMeshHeader& h = header();
        verts = reinterpret_cast<float*>(next(sizeof(float) * 3 * h.vertCount));
        polys = reinterpret_cast<dtPoly*>(next(sizeof(dtPoly) * h.polyCount));
        // Unused parts must still be stepped over, or the parts after them would start at the
        // wrong offset.
        next(sizeof(dtLink) * h.maxLinkCount);
        detail = reinterpret_cast<dtPolyDetail*>(next(sizeof(dtPolyDetail) * h.detailMeshCount));
        next(sizeof(float) * 3 * h.detailVertCount);
        // A detail triangle takes 4 bytes: three corner indices and one of edge flags.
        tris = next(4 * h.detailTriCount);
        bv = reinterpret_cast<dtBVNode*>(next(sizeof(dtBVNode) * h.bvNodeCount));
        offMesh =
            reinterpret_cast<dtOffMeshConnection*>(next(sizeof(dtOffMeshConnection) * h.offMeshConCount));
    }
    dtMeshHeader& header() { return *reinterpret_cast<dtMeshHeader*>(data); }
    // In Detour's bounding volume tree a leaf stores its polygon index (0 or more), and an inner
    // node stores a negative number: how many nodes to skip when its box is missed. Null if there
    // is no node of that kind.
    dtBVNode* firstBv(bool leaf) {
        for (int i = 0; i < header().bvNodeCount; ++i)
            if ((bv[i].i >= 0) == leaf) return &bv[i];
        return nullptr;
    }
    unsigned char* data;
    float* verts;
    dtPoly* polys;
    dtPolyDetail* detail;
    unsigned char* tris;
    dtBVNode* bv;
    dtOffMeshConnection* offMesh;
};

TEST_F(NavBakeTest, CacheDataThatPassesItsChecksumButIsNoDetourTileIsBakedOver) {
    // Detour trusts every count and index in a tile; a file whose sum is right but whose tile is not
    // (another build's layout, or a hand-made file) used to reach it and crash the first query.
    level();
    walkAcross();
    ASSERT_EQ(cacheFiles().size(), 1u);
    const fs::path file = cacheFiles()[0];
    // The file's name without its extension is the cache key in hex, which lets the test write its
    // own data under the key the world will look up.
    const uint64_t key = std::stoull(file.stem().string(), nullptr, 16);
    std::vector<unsigned char> good;
    ASSERT_EQ(readNavCache(cacheDir, key, good), NavCacheRead::Hit);
    ASSERT_TRUE(navTileDataValid(good.data(), good.size()));
    {
        // Checks on a copy that the tile has the parts the damages below write to; without them a
        // damage would follow a null pointer or change nothing that matters.
        std::vector<unsigned char> copy = good;
        TileParts t(copy);
        ASSERT_EQ(t.header().offMeshConCount, 1) << "the level's link";
        ASSERT_NE(t.firstBv(true), nullptr);
        ASSERT_NE(t.firstBv(false), nullptr) << "a tree with inner nodes";
        ASSERT_GT(t.detail[0].triCount, 0);
    }

    struct Damage {
        const char* name;
        std::function<void(TileParts&)> apply;
    };
    // Mostly the first value out of range: indices run from 0 to count - 1, so the count itself is
    // one too far. Neighbours are stored as index + 1 with 0 for none, so there it takes polyCount
    // + 1. Detour polygons have at most 6 corners, hence the 7.
    const Damage damages[] = {
        {"more polygons than the data holds", [](TileParts& t) { t.header().polyCount += 1000; }},
        {"negative count", [](TileParts& t) { t.header().detailVertCount = -1; }},
        {"no links", [](TileParts& t) { t.header().maxLinkCount = 0; }},
        {"vertex past the vertices",
         [](TileParts& t) { t.polys[0].verts[1] = uint16_t(t.header().vertCount); }},
        {"neighbour past the polygons",
         [](TileParts& t) { t.polys[0].neis[0] = uint16_t(t.header().polyCount + 1); }},
        {"polygon of 7 corners", [](TileParts& t) { t.polys[0].vertCount = 7; }},
        {"detail triangles past the detail mesh",
         [](TileParts& t) { t.detail[0].triBase = uint32_t(t.header().detailTriCount); }},
        {"detail corner past the detail vertices", [](TileParts& t) { t.tris[0] = 200; }},
        {"ground polygon without detail triangles",
         [](TileParts& t) {
             // Off-mesh connections have no detail mesh, so this loop empties the ground polygons
             // alone.
             for (int i = 0; i < t.header().detailMeshCount; ++i) t.detail[i].triCount = 0;
         }},
        {"detail triangle with a corner twice", [](TileParts& t) { t.tris[1] = t.tris[0]; }},
        {"vertex beyond any level", [](TileParts& t) { t.verts[3] = 3e30f; }},
        {"tree leaf past the polygons", [](TileParts& t) { t.firstBv(true)->i = t.header().polyCount; }},
        {"tree skip past the tree",
         [](TileParts& t) { t.firstBv(false)->i = -(t.header().bvNodeCount + 9); }},
        {"off-mesh connection on a ground polygon", [](TileParts& t) { t.offMesh[0].poly = 0; }},
        {"not a number", [](TileParts& t) { t.verts[4] = std::numeric_limits<float>::quiet_NaN(); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        std::vector<unsigned char> bad = good;
        TileParts parts(bad);
        d.apply(parts);
        EXPECT_FALSE(navTileDataValid(bad.data(), bad.size()));
        // Written through the cache's own writer, so the file is well formed around the bad tile
        // and the Damaged below comes from the tile check.
        ASSERT_TRUE(writeNavCache(cacheDir, key, bad.data(), bad.size()));
        std::vector<unsigned char> read;
        EXPECT_EQ(readNavCache(cacheDir, key, read), NavCacheRead::Damaged);
        startEngine();
        level();
        walkAcross();
        EXPECT_EQ(world->stats().cacheRejects, 1);
        EXPECT_EQ(world->stats().bakes, 1);
        EXPECT_EQ(readNavCache(cacheDir, key, read), NavCacheRead::Hit);
        // Byte for byte equality also requires that baking the same level twice gives the same
        // tile.
        EXPECT_EQ(read, good) << "baked over with the level's own tile";
    }
    EXPECT_FALSE(navTileDataValid(good.data(), sizeof(dtMeshHeader) - 1)) << "shorter than a header";
    EXPECT_FALSE(navTileDataValid(good.data(), good.size() - 4)) << "shorter than its counts";
}

TEST_F(NavBakeTest, ExplicitBuildBakesNowAndSettingsChangeTheKey) {
    level();
    EXPECT_TRUE(world->build());
    EXPECT_EQ(world->stats().bakes, 1);
    EXPECT_TRUE(world->build());
    EXPECT_EQ(world->stats().bakes, 1) << "nothing changed";

    startEngine();
    NavWorldDef def;
    def.cacheDirectory = cacheDir;
    def.settings.agentRadius = 0.3f;
    // The old engine is gone before the new one is constructed; assigning directly would have both
    // alive for a moment. Until create() returns, world still points into the old one.
    engine.reset();
    engine = std::make_unique<Engine>();
    world = &NavWorld::create(*engine, def);
    level();
    // The cache directory already holds this level's mesh for the first radius. If the key left
    // out the settings, that file would be loaded and bakes would stay 0.
    EXPECT_TRUE(world->build());
    EXPECT_EQ(world->stats().bakes, 1) << "another agent size is another mesh";
}

TEST_F(NavBakeTest, GridsOverTheCellLimitAreRefusedWithoutBaking) {
    // Past about 4e8 m Recast's int cell count wraps negative, which must not slip under the limit.
    for (float half : {1000.0f, 5e8f, 3e18f}) {
        SCOPED_TRACE(half);
        // A fresh engine each round, so hasMesh() cannot be answered by an earlier round.
        startEngine();
        box(-half, half, -half, half, 0);
        log::Capture lines;
        EXPECT_FALSE(world->build());
        EXPECT_TRUE(lines.contains("navmesh bake refused")) << "cells over " << kNavMaxGridCells;
        EXPECT_FALSE(world->hasMesh());
    }
}

}  // namespace
}  // namespace ob::test
