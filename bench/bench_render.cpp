// Rendering the showcase scene (a town block at dusk, 50 figures of 15 parts, particles, a held weapon,
// a minimap camera and a HUD panel) at 1280 × 720 through the offscreen GLES context. Goal: under 150
// draw calls a frame; the figures are printed with each run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_support.h"
#include "engine/core/engine.h"
#include "engine/physics/register_physics_types.h"
#include "engine/platform/app_shell.h"
#include "engine/reflect/registry.h"
#include "engine/render/camera.h"
#include "engine/render/register_render_types.h"
#include "engine/render/render_system.h"
#include "engine/scene/yaml_scene_source.h"

namespace {

// A HUD-like panel: health and ammo boxes, a crosshair and the minimap image in a frame.
struct HudPanel : ob::UiDrawSource {
    // Stays plain white when the scene offers no minimap texture, so the same rectangle is still
    // drawn.
    ob::TextureId minimap = ob::kWhiteTexture;
    // The size argument is ignored: all positions are fixed pixels laid out for a 1280 × 720
    // screen.
    void buildUi(ob::UiDrawList& out, glm::ivec2) override {
        const ob::Color panel{0.05f, 0.05f, 0.06f, 0.6f};
        out.addRect({24, 24}, {344, 72}, panel);
        // A 300-pixel bar filled to 72%: its right edge is at 32 + 216 = 248, inside the panel
        // that ends at 344.
        out.addRect({32, 32}, {32 + 300 * 0.72f, 64}, {0.75f, 0.12f, 0.1f, 0.9f});
        out.addRect({1056, 24}, {1256, 72}, panel);
        // Ticks 4 pixels wide, 7.5 apart. The last starts at 1066 + 23 × 7.5 = 1238.5 and ends at
        // 1242.5, short of the panel's edge at 1256.
        for (int i = 0; i < 24; ++i)
            out.addRect({1066.0f + float(i) * 7.5f, 34}, {1070.0f + float(i) * 7.5f, 62},
                        {0.9f, 0.8f, 0.4f, 0.9f});
        const ob::Color cross{1, 1, 1, 0.8f};
        // Four arms, 8 pixels long and 2 thick, around the screen centre (640, 360). Each starts 4
        // pixels out, which leaves the middle open.
        out.addRect({628, 359}, {636, 361}, cross);
        out.addRect({644, 359}, {652, 361}, cross);
        out.addRect({639, 364}, {641, 372}, cross);
        out.addRect({639, 348}, {641, 356}, cross);
        // Added before the image so that it lies behind it, showing as a 4-pixel border round the
        // 200-pixel square.
        out.addRect({1052, 492}, {1260, 700}, panel);
        out.addRect({1056, 496}, {1256, 696}, {1, 1, 1, 1}, minimap);
    }
};

// Shared by both benchmarks, so they measure the same scene. The types are registered first
// because the scene is loaded through them; on failure the caller passes the error text on as its
// skip message.
bool loadShowcase(ob::Engine& engine, ob::YamlSceneSource& source, std::string& error) {
    ob::registerEngineTypes();
    ob::registerPhysicsTypes();
    ob::registerRenderTypes();
    return ob::loadStartupScene(engine, source, "scenes/showcase", error);
}

// Falls back to the white texture at whichever step fails: no such object, no camera on it, or a
// camera without a target texture.
ob::TextureId minimapTexture(ob::Engine& engine) {
    ob::GameObject* go = engine.find("MinimapCamera");
    ob::Camera* cam = go ? go->getComponent<ob::Camera>() : nullptr;
    ob::RenderTexture* rt = cam ? cam->targetTexture.get() : nullptr;
    return rt ? rt->textureId() : ob::kWhiteTexture;
}

void BM_RenderFrame(benchmark::State& state) {
    ob::Engine engine;
    engine.useSteppedClock();
    ob::YamlSceneSource source(std::string(OB_SOURCE_DIR) + "/assets");
    std::string error;
    if (!loadShowcase(engine, source, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    ob::WindowDef def;
    def.offscreen = true;
    def.width = 1280;
    def.height = 720;
    ob::AppShell shell;
    if (!shell.open(engine, def)) {
        state.SkipWithError("no offscreen GLES 3 context");
        return;
    }
    HudPanel hud;
    hud.minimap = minimapTexture(engine);
    shell.renderer().addUiSource(&hud);
    engine.stepFrames(30, 1.0 / 60.0);  // emitters fill up, meshes are uploaded
    // Finishes the warm-up frames' GPU work, so the first measured frame does not pay for it.
    shell.renderer().waitForGpu();

    const double cpuStart = benchsupport::processCpuMs();
    for (auto _ : state) {
        engine.stepFrames(1, 1.0 / 60.0);
        // Waiting inside the loop makes each iteration cover the GPU's work and not just the
        // submission of commands. That wait is hardly CPU time, hence the real-time clock chosen
        // at registration.
        shell.renderer().waitForGpu();
    }
    // The library divides this difference by the iteration count: 500 ms over 100 frames is
    // reported as 5.
    state.counters["cpu_all_ms"] =
        benchmark::Counter(benchsupport::processCpuMs() - cpuStart, benchmark::Counter::kAvgIterations);
    // Read once after the loop; unlike the CPU counter above, these values are not averaged over
    // the iterations.
    const ob::RenderStats& s = shell.renderer().stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = double(s.triangles);
    state.counters["visible"] = s.visibleRenderers;
    state.counters["particles"] = s.particles;
    state.counters["render_cpu_ms"] = s.renderMs;
    std::printf(
        "BM_RenderFrame: %d draw calls, %ld triangles, %d visible, %d culled, %d particles, %d cameras\n",
        s.drawCalls, s.triangles, s.visibleRenderers, s.culledRenderers, s.particles, s.cameras);
    // The panel is declared after the shell and so is destroyed before it; removing it here keeps
    // the renderer from holding a pointer to a dead object.
    shell.renderer().removeUiSource(&hud);
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The CPU half alone (gather, cull, batch) on the null backend, as a headless run pays it.
void BM_RenderFrameHeadless(benchmark::State& state) {
    ob::Engine engine;
    engine.useSteppedClock();
    ob::YamlSceneSource source(std::string(OB_SOURCE_DIR) + "/assets");
    std::string error;
    if (!loadShowcase(engine, source, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    ob::RenderSystem renderer;
    renderer.setScreenSize({1280, 720});
    engine.addSystem(&renderer);
    // The same 30 warm-up frames as in the offscreen run, so both start measuring at the same
    // point of the scene.
    engine.stepFrames(30, 1.0 / 60.0);
    for (auto _ : state) engine.stepFrames(1, 1.0 / 60.0);
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["render_cpu_ms"] = renderer.stats().renderMs;
    // The renderer is a local that dies before the engine, so it has to leave the engine's systems
    // first.
    engine.removeSystem(&renderer);
}
BENCHMARK(BM_RenderFrameHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
