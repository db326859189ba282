// The busiest level (level 10, 20 zombies) of the real gameplay scene at 1280 × 720 through the offscreen
// GLES context, HUD up, with all 20 zombies gathered in front of the camera: one whole frame (update,
// render, GPU) per iteration at the High and the Low graphics level. Goals: High no slower than
// BM_RenderFrame, Low at most half of High; under 150 draw calls and 300,000 triangles at High, under
// 80 draw calls at Low. The NoHud runs leave the UI out, so the difference is what the HUD costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/startup.h"
#include "bench/bench_support.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/app_shell.h"
#include "engine/prefs/memory_pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/reflect/registry.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/scene/yaml_scene_source.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "game/level/level_control.h"
#include "game/screens/game_gui_assigner.h"
#include "game/zombie/zedra_zombie_state_manager.h"

namespace {

// An object marked for destruction counts as absent, and so does one switched off through a
// parent, so a panel being torn down is not taken for one on screen.
bool up(ob::Engine& engine, const char* name) {
    ob::GameObject* go = engine.find(name);
    return go && !go->destroyPending() && go->activeInHierarchy();
}

// Looks before each step, so nothing is stepped when the object is already up. The check after the
// loop catches one that appears on the very last step.
bool stepUntil(ob::Engine& engine, const char* name, int frames) {
    for (int i = 0; i < frames && !up(engine, name); ++i) engine.stepFrames(1, 1.0 / 60.0);
    return up(engine, name);
}

// The benchmark library may call this more than once per run while it settles the iteration count,
// so the store, the statics and the engine are set up afresh on each call.
void BM_RenderLevel(benchmark::State& state, ob::GraphicsLevel level, bool hud) {
    const std::string runName = std::string(ob::graphicsLevelName(level)) + (hud ? "" : "NoHud");
    ob::log::setLevel(ob::LogLevel::Warning);
    ob::app::registerAllTypes();
    ob::MemoryPrefStore prefs;
    // prefs lives on this stack frame, so each way out below sets the store back to null;
    // otherwise the prefs would be left pointing at a dead object.
    ob::prefs::setStore(&prefs);
    prefs.setString("SettingsGraphics", ob::graphicsLevelName(level));
    // The saved progress has to be in place before the scene loads. The loop sets level1Clear to
    // level9Clear to the string "True" and leaves level10Clear unset.
    prefs.setInt("TotalLevelsCleared", 10);
    for (int k = 1; k < 10; ++k) prefs.setString("level" + std::to_string(k) + "Clear", "True");
    GameGUI_Assigner::resetStaticsForTests();
    LevelControl::resetStaticsForTests();
    {
        // Declared first in the block so that it is destroyed last: the animation, audio, shell
        // and UI objects are all built on it and must go before it.
        ob::Engine engine;
        engine.useSteppedClock();
        ob::PhysicsWorld::of(engine);
        ob::NavWorld::create(engine);
        ob::AnimationSystem animation(engine);
        ob::AudioSystem audio(engine, {.device = ob::AudioDeviceKind::Null});
        ob::WindowDef def;
        def.offscreen = true;
        def.width = 1280;
        def.height = 720;
        ob::AppShell shell;
        if (!shell.open(engine, def)) {
            state.SkipWithError("no offscreen GLES 3 context");
            ob::prefs::setStore(nullptr);
            return;
        }
        ob::ui::UiSystem ui(engine, &shell.renderer());
        ob::YamlSceneSource source(std::string(OB_SOURCE_DIR) + "/assets");
        std::string error;
        if (!ob::loadStartupScene(engine, source, "scenes/Gameplay", error)) {
            state.SkipWithError(error.c_str());
            ob::prefs::setStore(nullptr);
            return;
        }
        engine.stepFrames(1, 1.0 / 60.0);
        // Menu, missions, level 10, as a player taps them.
        for (const char* button : {"PlayBtn", "MissionBtn", "Level10"}) {
            // A missing button is passed over without a message; the failure then shows up below,
            // when the objective panel never appears and the run is skipped.
            if (ob::GameObject* go = engine.find(button))
                if (auto* b = go->getComponent<ob::ui::Button>()) b->press();
            engine.stepFrames(1, 1.0 / 60.0);
        }
        // The panel can take a while to come up, so up to 400 steps are allowed, about 6.7 s of
        // game time.
        if (!stepUntil(engine, "Objective_GUI(Clone)", 400)) {
            state.SkipWithError("no objective panel after the level load");
            ob::prefs::setStore(nullptr);
            return;
        }
        // Looked up again by name, not kept from the menu loop, now that the objective panel is
        // up.
        if (ob::GameObject* play = engine.find("PlayBtn"))
            if (auto* b = play->getComponent<ob::ui::Button>()) b->press();
        engine.stepFrames(2, 1.0 / 60.0);

        // Every zombie in a 5 × 4 block 5 to 17 m ahead of the camera, put back there every frame.
        ob::Camera* cam = ob::Camera::main();
        // Collected once and used in each iteration as raw pointers, so no zombie may be destroyed
        // while the benchmark runs.
        std::vector<ZedraZombieStateManager*> zombies = engine.findObjectsOfType<ZedraZombieStateManager>();
        auto gather = [&] {
            if (!cam) return;
            const ob::Transform& ct = cam->transform();
            glm::vec3 fwd = ct.forward();
            // Only the heading on the ground counts; a camera tilted down would otherwise pull the
            // far rows below the street and closer together. The camera must not look straight
            // down, as a zero vector has no direction.
            fwd.y = 0;
            fwd = glm::normalize(fwd);
            // The heading turned a quarter on the ground: forward (0, 0, 1) gives right (1, 0, 0).
            const glm::vec3 right(fwd.z, 0, -fwd.x);
            glm::vec3 base = ct.position();
            base.y = 0;
            for (std::size_t i = 0; i < zombies.size(); ++i) {
                // Five columns 1.6 m apart, centred on the view, and rows 4 m apart. Zombie 7 gets
                // column 0 and row 1, so it stands 9 m straight ahead; zombie 19 gets column 2 and
                // row 3, 17 m ahead and 3.2 m to the right.
                const float col = float(i % 5) - 2.0f, row = float(i / 5);
                const glm::vec3 p = base + fwd * (5.0f + row * 4.0f) + right * (col * 1.6f);
                ob::GameObject& z = zombies[i]->gameObject();
                // The agent is asked first, so that navigation knows of the move; the transform is
                // written directly only when there is no agent or warp refuses the point.
                if (auto* agent = z.getComponent<ob::NavMeshAgent>(); !agent || !agent->warp(p))
                    z.transform().setPosition(p);
            }
        };
        gather();
        if (!hud) shell.renderer().removeUiSource(&ui);
        engine.stepFrames(30, 1.0 / 60.0);  // meshes uploaded, the shadow map settled
        // Finishes the GPU work left from the warm-up, so the first iteration does not pay for it.
        shell.renderer().waitForGpu();
        double updateMs = 0, gpuMs = 0, waitMs = 0;
        long allocations = 0;
        const double cpuStart = benchsupport::processCpuMs();
        for (auto _ : state) {
            gather();
            // Counting covers the engine step alone, not gather or the timing code. Switching on
            // clears the count, so each frame's total has to be added up separately.
            benchsupport::countAllocations(true);
            engine.stepFrames(1, 1.0 / 60.0);
            benchsupport::countAllocations(false);
            allocations += benchsupport::allocations();
            // The renderer counts the time between two render steps as update; the wait for the GPU
            // falls in it here, so it is timed apart and taken out.
            const auto waitStart = std::chrono::steady_clock::now();
            shell.renderer().waitForGpu();
            waitMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - waitStart)
                          .count();
            updateMs += shell.renderer().stats().updateMs;
            gpuMs += shell.renderer().stats().gpuMs;
        }
        const double cpuAll = benchsupport::processCpuMs() - cpuStart;
        // The shot is taken after the loop and after cpuAll is read, so writing the file does not
        // enter the timings.
        if (const char* dir = std::getenv("OB_BENCH_SHOTS")) {
            // The frame measured, for a look: <dir>/BM_RenderLevel_<run>.png
            const std::string path = std::string(dir) + "/BM_RenderLevel_" + runName + ".png";
            // The callback holds path by reference, so the shot has to arrive during the step
            // below, before this block ends.
            shell.renderer().requestCapture([&path](const ob::Image& shot) { ob::writePng(path, shot); });
            gather();
            engine.stepFrames(1, 1.0 / 60.0);
        }
        // Read after the last step, so the draw calls, triangles and render_cpu_ms describe one
        // single frame, while the counters marked kAvgIterations are sums divided by the
        // iterations.
        const ob::RenderStats& s = shell.renderer().stats();
        state.counters["cpu_all_ms"] = benchmark::Counter(cpuAll, benchmark::Counter::kAvgIterations);
        state.counters["draw_calls"] = s.drawCalls;
        state.counters["triangles"] = double(s.triangles);
        state.counters["shadow_draw_calls"] = s.shadowDrawCalls;
        state.counters["ui_draw_calls"] = s.uiDrawCalls;
        state.counters["zombies"] = double(zombies.size());
        state.counters["render_cpu_ms"] = s.renderMs;
        // A wait shows up in the update time of the next frame, so the two sums are one frame
        // apart: the last wait is subtracted without having been counted. The clamp keeps that
        // mismatch from giving a negative time.
        state.counters["update_ms"] =
            benchmark::Counter(std::max(0.0, updateMs - waitMs), benchmark::Counter::kAvgIterations);
        state.counters["gpu_wait_ms"] = benchmark::Counter(waitMs, benchmark::Counter::kAvgIterations);
        state.counters["allocs_per_frame"] =
            benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
        state.counters["gpu_ms"] = benchmark::Counter(gpuMs, benchmark::Counter::kAvgIterations);
        std::printf("BM_RenderLevel/%s: %d draw calls, %ld triangles, %d visible, %d culled, %zu zombies\n",
                    ob::graphicsLevelName(level), s.drawCalls, s.triangles, s.visibleRenderers,
                    s.culledRenderers, zombies.size());
        // source is destroyed before the engine, so the engine must let go of it first.
        engine.scenes().setSource(nullptr);
    }
    LevelControl::resetStaticsForTests();
    ob::prefs::setStore(nullptr);
}
// The second argument only names the run, as in BM_RenderLevel/High; the level and the HUD switch
// are the arguments after it.
BENCHMARK_CAPTURE(BM_RenderLevel, High, ob::GraphicsLevel::High, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderLevel, Low, ob::GraphicsLevel::Low, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderLevel, HighNoHud, ob::GraphicsLevel::High, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderLevel, LowNoHud, ob::GraphicsLevel::Low, false)->Unit(benchmark::kMillisecond);

}  // namespace
