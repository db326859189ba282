// Navigation costs on a 100 m × 100 m town: one physics step of agents chasing a moving target, and
// building the town's navmesh by baking and from the disk cache.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_world.h"
#include "engine/nav/off_mesh_link.h"
#include "engine/physics/static_geometry.h"

namespace {

using namespace ob;
using benchsupport::buildTown;

std::string benchCacheDirectory() {
    return (std::filesystem::temp_directory_path() / ("outbreak-nav-bench-" + std::to_string(::getpid())))
        .string();
}

// Sets its agent's destination to the target every physics step, as a chasing zombie does.
struct Chaser : Component {
    Ref<Transform> target;
    NavMeshAgent* agent = nullptr;
    void onPhysicsStep() override {
        if (Transform* t = target.get()) agent->setDestination(t->position());
    }
};

// One physics step (one 0.02 s frame) of N agents chasing a target that runs through the town.
void BM_NavAgents(benchmark::State& state) {
    log::setLevel(LogLevel::Warning);
    Engine engine;
    engine.useSteppedClock();
    NavWorldDef def;
    def.useCache = false;
    NavWorld& world = NavWorld::create(engine, def);
    buildTown(engine);
    world.build();
    GameObject& target = engine.createObject("Player");
    Random rng(99);
    for (int i = 0; i < state.range(0); ++i) {
        NavMeshHit hit;
        glm::vec3 p(rng.range(-48.0f, 48.0f), 0, rng.range(-48.0f, 48.0f));
        while (!world.samplePosition(p, 0.5f, hit))
            p = {rng.range(-48.0f, 48.0f), 0, rng.range(-48.0f, 48.0f)};
        GameObject& z = engine.createObject("Zombie");
        z.transform().setPosition(hit.position);
        auto& a = z.addComponent<NavMeshAgent>();
        a.speed = 1.5f;
        a.stoppingDistance = 1.0f;
        auto& c = z.addComponent<Chaser>();
        c.agent = &a;
        c.target = &target.transform();
    }
    // The player runs round a loop of streets (x and z = ±21) at 4 m/s.
    double along = 0.0;
    auto moveTarget = [&] {
        along = std::fmod(along + 4.0 * 0.02, 168.0);
        const float s = float(std::fmod(along, 42.0)) - 21.0f;
        const int side = int(along / 42.0);
        const glm::vec3 p = side == 0   ? glm::vec3(s, 1, -21)
                            : side == 1 ? glm::vec3(21, 1, s)
                            : side == 2 ? glm::vec3(-s, 1, 21)
                                        : glm::vec3(-21, 1, -s);
        target.transform().setPosition(p);
    };
    for (int i = 0; i < 100; ++i) {  // paths planned, crowd moving
        moveTarget();
        engine.stepFrames(1, 0.02);
    }
    for (auto _ : state) {
        moveTarget();
        engine.stepFrames(1, 0.02);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["polygons"] = world.stats().polygons;
    state.counters["plans/step"] = double(world.stats().plans) / double(state.iterations() + 100);
    state.counters["follows/step"] = double(world.stats().follows) / double(state.iterations() + 100);
}
BENCHMARK(BM_NavAgents)->Arg(200)->Unit(benchmark::kMicrosecond);

// Building the town's navmesh: Recast bake, or the same mesh read back from the disk cache (both
// include gathering the triangles and hashing them).
void BM_NavBake(benchmark::State& state, bool fromCache) {
    log::setLevel(LogLevel::Warning);
    const std::string dir = benchCacheDirectory();
    std::filesystem::remove_all(dir);
    NavWorldStats last;
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto engine = std::make_unique<Engine>();
            NavWorldDef def;
            def.cacheDirectory = dir;
            def.useCache = fromCache;
            NavWorld& world = NavWorld::create(*engine, def);
            buildTown(*engine);
            if (fromCache && world.stats().bakes == 0 && !std::filesystem::exists(dir))
                world.build();  // fill it
            engine = std::make_unique<Engine>();
            NavWorld& fresh = NavWorld::create(*engine, def);
            buildTown(*engine);
            state.ResumeTiming();
            benchmark::DoNotOptimize(fresh.build());
            state.PauseTiming();
            last = fresh.stats();
            engine.reset();
        }
        state.ResumeTiming();
    }
    state.counters["polygons"] = last.polygons;
    state.counters["bakes"] = last.bakes;
    state.counters["cacheLoads"] = last.cacheLoads;
    std::filesystem::remove_all(dir);
}
BENCHMARK_CAPTURE(BM_NavBake, bake, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NavBake, cache, true)->Unit(benchmark::kMillisecond);

}  // namespace
