// A horde chasing one target across the town: one physics step (one 0.02 s frame) of N real zombies
// with their share of the periodic sensing, navigation, animation and trigger contacts; and, in the
// same binary, the same agents stepped by Detour's crowd alone.
#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define OB_CALLGRIND_TOGGLE() CALLGRIND_TOGGLE_COLLECT
#else
#define OB_CALLGRIND_TOGGLE()
#endif

#include <cmath>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "engine/anim/animation_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/yaml_scene_source.h"
#include "game/level/level_control.h"
#include "game/register_game_types.h"
#include "game/zombie/zedra_zombie_state_manager.h"

namespace {

struct Horde {
    ob::Engine engine;
    std::unique_ptr<ob::AnimationSystem> animation;
    ob::NavWorld* nav = nullptr;
    ob::GameObject* target = nullptr;
    double along = 0.0;

    explicit Horde(int zombies) {
        ob::log::setLevel(ob::LogLevel::Warning);
        registerGameTypes();
        engine.useSteppedClock();
        std::string error;
        ob::PhysicsWorld::defaults().layers.loadFile(std::string(OB_SOURCE_DIR) + "/assets/layers.yaml",
                                                     error);
        ob::PhysicsWorld::of(engine);
        ob::NavWorldDef def;
        def.useCache = false;
        nav = &ob::NavWorld::create(engine, def);
        animation = std::make_unique<ob::AnimationSystem>(engine);
        benchsupport::buildTown(engine);
        nav->build();

        // The target: a body on the Player layer, as sight and the sensor spheres see the player.
        target = &engine.createObject("Player");
        target->setTag("Player");
        target->setLayer(8);
        auto& body = target->addComponent<ob::CapsuleCollider>();
        body.center = {0, 0.9f, 0};
        body.radius = 0.3f;
        body.height = 1.8f;
        LevelControl::isInGamePlayState = true;  // every zombie locks on as play begins

        ob::YamlSceneSource source(std::string(OB_SOURCE_DIR) + "/assets");
        const ob::GameObject* zombie = source.loadTemplate(engine, "templates/zombies/Zedra", error);
        if (!zombie) throw std::runtime_error(error);
        ob::Random rng(99);
        for (int i = 0; i < zombies; ++i) {
            ob::NavMeshHit hit;
            glm::vec3 p(rng.range(-48.0f, 48.0f), 0, rng.range(-48.0f, 48.0f));
            while (!nav->samplePosition(p, 0.5f, hit))
                p = {rng.range(-48.0f, 48.0f), 0, rng.range(-48.0f, 48.0f)};
            engine.instantiate(*zombie, hit.position, ob::eulerToQuat({0, rng.range(0.0f, 360.0f), 0}));
        }
        for (int i = 0; i < 100; ++i) step();  // locked on, paths planned, crowd moving
    }
    ~Horde() { LevelControl::resetStaticsForTests(); }

    // The target runs round a loop of streets (x and z = ±21) at 4 m/s.
    void moveTarget() {
        along = std::fmod(along + 4.0 * 0.02, 168.0);
        const float s = float(std::fmod(along, 42.0)) - 21.0f;
        const int side = int(along / 42.0);
        const glm::vec3 p = side == 0   ? glm::vec3(s, 0, -21)
                            : side == 1 ? glm::vec3(21, 0, s)
                            : side == 2 ? glm::vec3(-s, 0, 21)
                                        : glm::vec3(-21, 0, -s);
        target->transform().setPosition(p);
        // The player's eye, as the player's camera tells the animation and navigation each frame.
        ob::AnimationSystem::setViewpoint(engine, p + glm::vec3(0, 1.6f, 0));
        nav->setViewpoint(p + glm::vec3(0, 1.6f, 0));
    }
    void step() {
        moveTarget();
        engine.stepFrames(1, 0.02);
    }
};

void BM_ZombieStep(benchmark::State& state) {
    Horde horde(int(state.range(0)));
    auto hunting = [&] {
        int n = 0;
        for (auto* z : horde.engine.findObjectsOfType<ZedraZombieStateManager>())
            n += z->currentZombieState == ZombieStates::Chasing ||
                 z->currentZombieState == ZombieStates::Attacking;
        return n;
    };
    const int chasing = hunting();
    benchsupport::countAllocations(true);
    OB_CALLGRIND_TOGGLE();  // under `valgrind --tool=callgrind --collect-atstart=no`: the steps only
    for (auto _ : state) horde.step();
    OB_CALLGRIND_TOGGLE();
    benchsupport::countAllocations(false);
    state.counters["chasing_end"] = hunting();
    const double n = double(state.iterations() ? state.iterations() : 1);
    state.counters["allocs/step"] = benchmark::Counter(double(benchsupport::allocations()) / n);
    state.counters["chasing"] = chasing;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ZombieStep)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_ZombieStepRawCrowd(benchmark::State& state) {
    Horde horde(int(state.range(0)));
    for (auto _ : state) horde.nav->stepCrowdOnly(0.02f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ZombieStepRawCrowd)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
