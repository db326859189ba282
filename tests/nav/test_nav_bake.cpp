// When the navmesh is baked, kept, loaded from the disk cache or baked over a damaged file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/resource.h>

#include "nav_fixture.h"

namespace ob::test {
namespace {

namespace fs = std::filesystem;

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
        ASSERT_TRUE(a.setDestination({10, 0, 10}));
        EXPECT_EQ(a.pathStatus(), NavMeshPathStatus::PathComplete);
        EXPECT_TRUE(stepUntil(15.0, [&] { return a.remainingDistance() <= 0.01f; }));
    }
    std::vector<fs::path> cacheFiles() const {
        std::vector<fs::path> out;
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
        seconds(0.02);
    };
    blocks(true);
    walkAcross();
    clear();
    blocks(true);
    walkAcross();
    EXPECT_EQ(world->stats().bakes, 1);
    EXPECT_EQ(world->stats().cacheLoads, 0) << "kept in memory, not even read from disk";
    EXPECT_EQ(world->stats().rebuilds, 2) << "the reload was noticed";

    clear();
    blocks(false);  // the block is gone: another level
    walkAcross();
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
        void (*apply)(const fs::path&, std::uintmax_t);
    };
    const Damage damages[] = {
        {"truncated", [](const fs::path& f, std::uintmax_t n) { fs::resize_file(f, n / 2); }},
        {"flipped byte",
         [](const fs::path& f, std::uintmax_t n) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(std::streamoff(n - 7));
             io.put('\x5a');
         }},
        {"empty", [](const fs::path& f, std::uintmax_t) { std::ofstream(f, std::ios::trunc); }},
        {"header claims 2 GB",
         [](const fs::path& f, std::uintmax_t) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(16);  // after magic, version and key
             const uint64_t claimed = uint64_t(1) << 31;
             io.write(reinterpret_cast<const char*>(&claimed), sizeof(claimed));
         }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        d.apply(file, size);
        const long peakBefore = peakMemoryKb();
        startEngine();
        level();
        walkAcross();
        EXPECT_LT(peakMemoryKb() - peakBefore, 256 * 1024) << "nothing allocated for a size the file lacks";
        EXPECT_EQ(world->stats().cacheRejects, 1);
        EXPECT_EQ(world->stats().bakes, 1);
        EXPECT_EQ(fs::file_size(file), size) << "rewritten whole";
    }
    startEngine();
    level();
    walkAcross();
    EXPECT_EQ(world->stats().bakes, 0);
    EXPECT_EQ(world->stats().cacheLoads, 1);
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
    engine.reset();
    engine = std::make_unique<Engine>();
    world = &NavWorld::create(*engine, def);
    level();
    EXPECT_TRUE(world->build());
    EXPECT_EQ(world->stats().bakes, 1) << "another agent size is another mesh";
}

TEST_F(NavBakeTest, GridsOverTheCellLimitAreRefusedWithoutBaking) {
    // Past about 4e8 m Recast's int cell count wraps negative, which must not slip under the limit.
    for (float half : {1000.0f, 5e8f, 3e18f}) {
        SCOPED_TRACE(half);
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
