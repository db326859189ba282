// The player's own frame in a fight: input, controller (states, the automatic-fire aim ray, movement),
// camera, weapon handler, ammunition HUD, the firearm's physics step and the awareness sensor, on the
// real gameplay scene at level 1 with 50 zombies hunting him (null renderer, null sound device).
//
// Run with a fixed count for the level's peak memory over a 3,000-frame fight:
//   /usr/bin/time -v outbreak_bench --benchmark_filter=BM_PlayerFrame
#include <benchmark/benchmark.h>
#include "app/startup.h"

#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/headless_gameplay.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/input/input_system.h"
#include "engine/nav/nav_world.h"
#include "engine/prefs/memory_pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "game/extras/powerups_manager.h"
#include "game/level/level_control.h"
#include "game/player/camera_controller.h"
#include "game/player/gc_ammo_manager.h"
#include "game/player/gc_state_manager.h"
#include "game/player/vantor_fps_controller.h"
#include "game/player/weapon_handler.h"
#include "game/player/weapon_shooter.h"
#include "game/screens/game_gui_assigner.h"
#include "game/zombie/zedra_zombie_state_manager.h"

namespace {

constexpr double kFrame = 0.02;  // one frame, one physics step
constexpr int kZombies = 50;

// This thread's CPU time: the measure stays honest on a machine busy with other work.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

bool press(ob::Engine& engine, const char* name) {
    ob::GameObject* go = engine.find(name);
    ob::ui::Button* button = go ? go->getComponent<ob::ui::Button>() : nullptr;
    if (!button) return false;
    button->press();
    engine.stepFrames(1, kFrame);
    return true;
}

bool waitFor(ob::Engine& engine, const char* name) {
    for (int i = 0; i < 300; ++i) {
        if (ob::GameObject* go = engine.find(name); go && !go->destroyPending()) return true;
        engine.stepFrames(1, kFrame);
    }
    return false;
}

// Goal: under 100 µs per frame (thread CPU time of the player's hooks).
void BM_PlayerFrame(benchmark::State& state) {
    ob::log::setLevel(ob::LogLevel::Warning);
    ob::app::registerAllTypes();
    ob::MemoryPrefStore prefs;
    ob::prefs::setStore(&prefs);
    GameGUI_Assigner::resetStaticsForTests();
    LevelControl::resetStaticsForTests();
    {
        benchsupport::HeadlessGameplay game;
        ob::Engine& engine = game.engine;
        std::string error;
        if (!game.load(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        engine.stepFrames(2, kFrame);
        if (!press(engine, "PlayBtn") || !press(engine, "MissionBtn") || !press(engine, "Level1") ||
            !waitFor(engine, "Objective_GUI(Clone)") || !press(engine, "PlayBtn")) {
            state.SkipWithError("could not enter level 1");
            return;
        }
        engine.stepFrames(30, kFrame);
        VantorFPSController* player = VantorFPSController::Instance.get();
        if (!player) {
            state.SkipWithError("no player");
            return;
        }

        // The level's own zombies and more of the walker around the player, up to 50, all hunting him.
        const ob::GameObject* zedra = game.source.loadTemplate(engine, "templates/zombies/Zedra", error);
        ob::NavWorld* nav = &ob::NavWorld::of(engine);
        ob::Random rng(7);
        const glm::vec3 home = player->transform().position();
        int horde = int(engine.findObjectsOfType<ZedraZombieStateManager>().size());
        for (int tries = 0; zedra && nav && horde < kZombies && tries < 10000; ++tries) {
            const glm::vec3 p = home + glm::vec3(rng.range(-40.0f, 40.0f), 0.0f, rng.range(8.0f, 60.0f));
            ob::NavMeshHit hit;
            if (!nav->samplePosition(p, 0.5f, hit)) continue;
            engine.instantiate(*zedra, hit.position, ob::eulerToQuat({0, 180, 0}));
            ++horde;
        }

        // He outlives the fight with rounds to spare, fires whenever a zombie is in the crosshair and
        // walks slowly while sweeping the view.
        player->Health.currentHealth = 1000000000;
        if (PowerupsManager* powerups = PowerupsManager::Instance.get()) {
            powerups->infiniteAmmo.duration = 1e9f;
            powerups->Activate(PowerupKind::InfiniteAmmo);
        }
        LevelControl::isManualFire = false;
        ob::ScriptedInput& input = ob::InputSystem::of(engine).scripted();
        input.setAxis("Vertical", 0.3f);
        // They take the player's rounds but do not fall, so the fight keeps its 50 zombies to the end.
        for (ZedraZombieStateManager* z : engine.findObjectsOfType<ZedraZombieStateManager>())
            z->ZombieHealthStats.CurrentHealth = 1000000000;
        engine.stepFrames(100, kFrame);

        // The player's components leave the frame loop; the benchmark runs their hooks in the loop's order.
        CameraController* camera = player->camController.get();
        WeaponHandler* handler = player->gameObject().getComponent<WeaponHandler>();
        gc_AmmoManager* ammo = gc_AmmoManager::Instance.get();
        gc_StateManager* sensor = gc_StateManager::Instance.get();
        std::vector<ob::Component*> mine{player, camera, handler, ammo, sensor};
        for (ob::Component* c : mine)
            if (c) c->setEnabled(false);
        auto shooter = [&]() -> WeaponShooter* {
            const int out = handler ? handler->outWeapon() : -1;
            ob::Transform* t = out >= 0 ? handler->Weapons[out].WeaponObject.get() : nullptr;
            return t ? t->gameObject().getComponent<WeaponShooter>() : nullptr;
        };
        WeaponShooter* gun = shooter();
        if (gun) gun->setEnabled(false);

        long shots = 0, frames = 0;
        long allocations = 0, shotAllocations = 0, quietAllocations = 0;
        float look = 0.0f;
        for (auto _ : state) {
            // Sweep the view slowly left and right, so zombies pass through the crosshair.
            look += 0.02f;
            input.setAxis("Mouse X", 0.15f * std::sin(look));
            engine.stepFrames(1, kFrame);  // the rest of the world, zombies included
            benchsupport::countAllocations(true);
            const double start = threadSeconds();
            if (gun) gun->onPhysicsStep();
            if (sensor) sensor->onPhysicsStep();
            player->onUpdate();
            if (camera) camera->onUpdate();
            if (handler) handler->onUpdate();
            if (ammo) ammo->onUpdate();
            player->onAfterUpdate();
            const double end = threadSeconds();
            allocations += benchsupport::allocations();
            const bool shot = gun && gun->shooterProperties._timer == 0.0f;
            (shot ? shotAllocations : quietAllocations) += benchsupport::allocations();
            benchsupport::countAllocations(false);
            state.SetIterationTime(end - start);
            shots += gun && gun->shooterProperties._timer == 0.0f;
            ++frames;
        }
        state.counters["allocs/shot"] = double(shotAllocations) / double(shots ? shots : 1);
        state.counters["allocs/quiet"] =
            double(quietAllocations) / double(frames - shots ? frames - shots : 1);
        state.counters["zombies"] = double(engine.findObjectsOfType<ZedraZombieStateManager>().size());
        state.counters["shots"] = double(shots);
        state.counters["allocs/frame"] = double(allocations) / double(frames ? frames : 1);
        for (ob::Component* c : mine)
            if (c) c->setEnabled(true);
        if (gun) gun->setEnabled(true);
    }
    LevelControl::resetStaticsForTests();
    ob::prefs::setStore(nullptr);
}
// 3,000 frames: a minute of play at 50 frames per second, long enough for the fight to settle.
BENCHMARK(BM_PlayerFrame)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
