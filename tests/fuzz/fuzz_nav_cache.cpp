// Feeds arbitrary bytes to the navmesh cache as a level's cache file. The first byte picks how: even,
// the bytes are the file as it lies on disk (header and all); odd, the rest is written as the cached
// navmesh data under a valid header and checksum, so hostile tile data must get past the tile check
// (navTileDataValid) before it can reach Detour. A level then asks for its navmesh: a damaged file must
// be one log line and a re-bake, and nothing may crash, leak or allocate before its size is checked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/nav/nav_cache.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/static_geometry.h"

namespace {

namespace fs = std::filesystem;

void check(bool condition) {
    if (!condition) std::abort();  // libFuzzer keeps the input that broke an invariant
}

fs::path cacheDir;
fs::path cacheFile;
std::uint64_t cacheKey = 0;

// A floor with a block on it: small enough to bake in a few milliseconds.
void level(ob::Engine& engine) {
    auto& g = engine.createObject("Level").addComponent<ob::StaticGeometry>();
    ob::StaticBox floor;
    floor.center = {0, -0.5f, 0};
    floor.size = {20, 1, 20};
    g.boxes.push_back(floor);
    ob::StaticBox block;
    block.center = {0, 1.5f, 0};
    block.size = {4, 3, 4};
    block.walkable = false;
    g.boxes.push_back(block);
}

// Runs the level once: it reads the cache (or bakes) and an agent walks.
void run() {
    ob::Engine engine;
    engine.useSteppedClock();
    ob::NavWorldDef def;
    def.cacheDirectory = cacheDir.string();
    ob::NavWorld& world = ob::NavWorld::create(engine, def);
    level(engine);
    world.build();
    ob::GameObject& go = engine.createObject("Agent");
    go.transform().setPosition({-8, 0, -8});
    auto& agent = go.addComponent<ob::NavMeshAgent>();
    agent.setDestination({8, 0, 8});
    engine.stepFrames(10, 0.02);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ob::log::setConsoleEnabled(false);
    cacheDir = fs::temp_directory_path() / ("outbreak-fuzz-nav-" + std::to_string(getpid()));
    fs::remove_all(cacheDir);
    std::atexit([] { fs::remove_all(cacheDir); });  // a run that ends normally leaves no folder behind
    run();  // the first bake writes the file whose name holds the level's key
    for (const auto& e : fs::directory_iterator(cacheDir)) cacheFile = e.path();
    check(!cacheFile.empty());
    cacheKey = std::strtoull(cacheFile.stem().c_str(), nullptr, 16);
    check(ob::navCacheFile(cacheDir.string(), cacheKey) == cacheFile.string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] % 2 == 0) {
        std::ofstream(cacheFile, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    } else {
        check(ob::writeNavCache(cacheDir.string(), cacheKey, data + 1, size - 1));
    }
    run();
    return 0;
}
