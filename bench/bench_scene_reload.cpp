// Restarting a level: from the Restart raise to the first frame of the reloaded gameplay scene with its
// HUD up (null renderer, null sound device, as a headless run).
#include <benchmark/benchmark.h>

#include <string>

#include "app/startup.h"
#include "bench/headless_gameplay.h"
#include "engine/core/engine.h"
#include "engine/prefs/memory_pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/reflect/registry.h"
#include "game/events/game_event.h"
#include "game/events/game_events_manager.h"
#include "game/level/level_control.h"
#include "game/level/mode_selection_manager.h"
#include "game/screens/game_gui_assigner.h"

namespace {

bool hudUp(ob::Engine& engine) {
    ob::GameObject* hud = engine.find("Gameplay_GUI(Clone)");
    return hud && !hud->destroyPending();
}

// Goal: under 30 ms.
void reloadLevel(benchmark::State& state, int level) {
    ob::app::registerAllTypes();
    ob::MemoryPrefStore prefs;
    ob::prefs::setStore(&prefs);
    GameGUI_Assigner::resetStaticsForTests();
    {
        benchsupport::HeadlessGameplay game;
        ob::Engine& engine = game.engine;
        std::string error;
        if (!game.load(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        engine.stepFrames(2, 1.0 / 60.0);
        ModeSelectionManager::currentMode = "MissionMode";
        LevelControl::currentLevelNum = level;
        int frames = 0;
        for (auto _ : state) {
            GameEventsManager::Instance()->Restart->Raise();
            int n = 0;
            do {
                engine.stepFrames(1, 1.0 / 60.0);
                ++n;
            } while (!hudUp(engine) && n < 120);
            if (!hudUp(engine)) state.SkipWithError("no HUD after the reload");
            frames += n;
        }
        state.counters["frames_to_hud"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    }
    ob::prefs::setStore(nullptr);
}
void BM_SceneReload(benchmark::State& state) { reloadLevel(state, 1); }
// The busiest level: the full town and its 20 zombies made again.
void BM_SceneReloadLevel10(benchmark::State& state) { reloadLevel(state, 10); }
BENCHMARK(BM_SceneReload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneReloadLevel10)->Unit(benchmark::kMillisecond);

}  // namespace
