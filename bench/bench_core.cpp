// Frame loop and instantiate costs of the runtime.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/engine.h"

namespace {

struct Spinner : ob::Component {
    float angle = 0.0f;
    void onUpdate() override { angle += 1.0f; }
};

// One frame of N objects, each with one trivial updating component. Goal at 10,000: under 1 ms.
void BM_FrameLoop(benchmark::State& state) {
    ob::Engine engine;
    engine.useSteppedClock();
    for (int i = 0; i < state.range(0); ++i) engine.createObject("spinner").addComponent<Spinner>();
    engine.stepFrames(1, 1.0 / 60.0);
    for (auto _ : state) engine.stepFrames(1, 1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

struct Linked : ob::Component {
    ob::Ref<ob::GameObject> neighbour;
    ob::Ref<ob::Transform> root;
    float health = 100.0f;
};

// Instantiating an N-object template whose components reference each other. Goal at 50: under 50 µs.
void BM_Instantiate(benchmark::State& state) {
    ob::Engine engine;
    engine.useSteppedClock();
    auto tmpl = std::make_unique<ob::GameObject>("Zombie");
    ob::GameObject* previous = tmpl.get();
    for (int i = 1; i < state.range(0); ++i) {
        ob::GameObject& part = previous->createDormantChild("part" + std::to_string(i));
        auto& link = part.addComponent<Linked>();
        link.neighbour = *previous;
        link.root = tmpl->transform();
        previous = i % 5 == 0 ? tmpl.get() : &part;
    }
    int n = 0;
    for (auto _ : state) {
        ob::GameObject& copy = engine.instantiate(*tmpl, {float(n++ % 100), 0, 0}, {1, 0, 0, 0});
        benchmark::DoNotOptimize(&copy);
        state.PauseTiming();
        engine.destroy(copy);
        engine.stepFrames(1, 1.0 / 60.0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate)->Arg(50)->Unit(benchmark::kMicrosecond);

// Resolving N Refs, every other one to a destroyed object whose slot was reused: the object table's
// lookup that every component pays on each `Ref` use.
void BM_RefGet(benchmark::State& state) {
    ob::Engine engine;
    engine.useSteppedClock();
    std::vector<ob::Ref<ob::GameObject>> refs;
    for (int i = 0; i < state.range(0); ++i) refs.emplace_back(engine.createObject("target"));
    for (std::size_t i = 0; i < refs.size(); i += 2) engine.destroy(*refs[i]);
    engine.stepFrames(1, 1.0 / 60.0);
    for (std::size_t i = 0; i < refs.size(); i += 2) engine.createObject("reuser");
    for (auto _ : state) {
        int live = 0;
        for (const auto& r : refs) live += r ? 1 : 0;
        benchmark::DoNotOptimize(live);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RefGet)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
