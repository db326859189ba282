// Loading a large YAML scene: parse, check and build.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/reflect/registry.h"
#include "engine/scene/yaml_scene_source.h"

namespace {

// One float, one vector and one bool, so the load has to convert three kinds of value per object.
struct BenchMover : ob::Component {
    float speed = 1.0f;
    glm::vec3 direction{0, 0, 1};
    bool looping = false;
};
// The target is written in the scene as a path, so loading also has to turn a path into an object.
struct BenchLabel : ob::Component {
    std::string text;
    int count = 0;
    ob::Ref<ob::GameObject> target;
};

// The names given here must match the keys that writeScene puts in the file, and they must be
// registered before the scene is loaded.
void registerBenchTypes() {
    ob::registerComponent<BenchMover>("BenchMover")
        .field("speed", &BenchMover::speed)
        .field("direction", &BenchMover::direction)
        .field("looping", &BenchMover::looping);
    ob::registerComponent<BenchLabel>("BenchLabel")
        .field("text", &BenchLabel::text)
        .field("count", &BenchLabel::count)
        .field("target", &BenchLabel::target);
}

/// A scene of n objects with two components each, the second referencing another object.
std::string writeScene(int n) {
    namespace fs = std::filesystem;
    // The process id keeps two benchmark runs at the same time from writing to one directory.
    fs::path dir = fs::temp_directory_path() / ("outbreak_bench_scene_" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    std::ofstream out(dir / "scenes" / "Big.yaml");
    out << "name: Big\nobjects:\n";
    // Object 250 stands at [50, 0, 2] with speed 2.5 (250 % 7 is 5) and targets /obj125. A target
    // is never later in the file than its owner, and obj0 targets itself.
    for (int i = 0; i < n; ++i) {
        out << "  - name: obj" << i << "\n"
            << "    position: [" << i % 100 << ", 0, " << i / 100 << "]\n"
            << "    components:\n"
            << "      - {type: BenchMover, speed: " << (i % 7) * 0.5
            << ", direction: [0, 0, 1], looping: true}\n"
            << "      - {type: BenchLabel, text: \"label " << i << "\", count: " << i << ", target: /obj"
            << (i / 2) << "}\n";
    }
    // The stream closes as the function returns, so the file is complete before the caller loads
    // it.
    return dir.string();
}

// Goal at 5,000 objects × 2 components: under 60 ms.
void BM_SceneLoad(benchmark::State& state) {
    registerBenchTypes();
    std::string root = writeScene(int(state.range(0)));
    ob::Engine engine;
    ob::YamlSceneSource source(root);
    engine.scenes().setSource(&source);
    for (auto _ : state) {
        state.PauseTiming();
        engine.unloadSceneObjects();  // only the load is measured
        state.ResumeTiming();
        std::string error;
        if (!engine.scenes().loadSceneNow("scenes/Big", error)) state.SkipWithError(error.c_str());
    }
    // Both happen after the loop, since each iteration loads the scene through this source and
    // directory again.
    engine.scenes().setSource(nullptr);
    std::filesystem::remove_all(root);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SceneLoad)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
