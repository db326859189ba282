// Cost of raising a channel: 100 listeners, each response one bound call to a trivial operation.
// Also counts the allocations a raise makes (the target is none), reported as allocs_per_raise.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "engine/core/engine.h"
#include "engine/reflect/registry.h"
#include "game/events/game_event.h"
#include "game/events/game_event_listner.h"
#include "game/register_game_types.h"

#include "bench/bench_support.h"

namespace {

struct BenchCounter : ob::Component {
    int hits = 0;
    void Count() { ++hits; }
};

void BM_Raise(benchmark::State& state) {
    registerGameTypes();
    // The benchmark library may call this function several times while it settles on an iteration
    // count, so the flag, which outlives each call, keeps BenchCounter from being registered
    // twice.
    static bool registered = false;
    if (!registered) {
        registered = true;
        ob::registerComponent<BenchCounter>("BenchCounter").operation("Count", &BenchCounter::Count);
    }
    // Looked up only after the registration above, because the result of find is dereferenced
    // without a null check.
    const ob::OperationDesc* count = ob::Registry::instance().find("BenchCounter")->findOperation("Count");

    ob::Engine engine;
    engine.useSteppedClock();
    auto owned = std::make_unique<GameEvent>();
    owned->setName("Bench");
    // The move gives up ownership, so the channel is reached from here on through the reference
    // that addAsset returns.
    auto& channel = static_cast<GameEvent&>(*engine.assets().addAsset("events/Bench", std::move(owned)));
    BenchCounter& counter = engine.createObject("Counter").addComponent<BenchCounter>();

    const int listeners = int(state.range(0));
    for (int i = 0; i < listeners; ++i) {
        ob::GameObject& go = engine.createObject("Listener" + std::to_string(i));
        auto l = std::make_unique<GameEventListner>();
        l->gameevent = &channel;
        ob::BoundAction a;
        // All listeners share one counter, so with 100 of them a raise adds 100 to hits.
        a.target.setObject(&counter);
        a.operation = count;
        l->response.actions.push_back(std::move(a));
        go.addComponentOwned(std::move(l), ob::componentTypeOf<GameEventListner>());
    }

    // Counting is switched on only around the loop, which keeps the allocations of building the
    // listeners out of the figure.
    benchsupport::countAllocations(true);
    for (auto _ : state) {
        channel.Raise();
        benchmark::ClobberMemory();
    }
    benchsupport::countAllocations(false);

    state.SetItemsProcessed(state.iterations() * listeners);  // responses per second
    state.counters["allocs_per_raise"] = benchmark::Counter(
        double(benchsupport::allocations()) / double(state.iterations() ? state.iterations() : 1));
    // The counter is new in each run, so hits belongs to these iterations alone: 1,000 raises to
    // 100 listeners give 100,000 hits and a figure of 100. A lower figure would mean that some
    // responses did not run.
    state.counters["responses_per_raise"] =
        benchmark::Counter(double(counter.hits) / double(state.iterations() ? state.iterations() : 1));
}
BENCHMARK(BM_Raise)->Arg(100);

}  // namespace
