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

// Counting is switched on only around the timed loop, so the rest of the benchmarks pay one relaxed load.
namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace
// Kept out of line: inlined into callers, GCC pairs the free() with the builtin new and warns.
#define OB_OUT_OF_LINE __attribute__((noinline))
OB_OUT_OF_LINE void* operator new(std::size_t n) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
OB_OUT_OF_LINE void* operator new[](std::size_t n) {
    return ::operator new(n);
}
// The nothrow forms too, or the library's nothrow allocations would be freed by the replaced delete.
OB_OUT_OF_LINE void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
OB_OUT_OF_LINE void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
    return ::operator new(n, t);
}
OB_OUT_OF_LINE void operator delete(void* p) noexcept {
    std::free(p);
}
OB_OUT_OF_LINE void operator delete[](void* p) noexcept {
    std::free(p);
}
OB_OUT_OF_LINE void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
OB_OUT_OF_LINE void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

struct BenchCounter : ob::Component {
    int hits = 0;
    void Count() { ++hits; }
};

void BM_Raise(benchmark::State& state) {
    registerGameTypes();
    static bool registered = false;
    if (!registered) {
        registered = true;
        ob::registerComponent<BenchCounter>("BenchCounter").operation("Count", &BenchCounter::Count);
    }
    const ob::OperationDesc* count = ob::Registry::instance().find("BenchCounter")->findOperation("Count");

    ob::Engine engine;
    engine.useSteppedClock();
    auto owned = std::make_unique<GameEvent>();
    owned->setName("Bench");
    auto& channel = static_cast<GameEvent&>(*engine.assets().addAsset("events/Bench", std::move(owned)));
    BenchCounter& counter = engine.createObject("Counter").addComponent<BenchCounter>();

    const int listeners = int(state.range(0));
    for (int i = 0; i < listeners; ++i) {
        ob::GameObject& go = engine.createObject("Listener" + std::to_string(i));
        auto l = std::make_unique<GameEventListner>();
        l->gameevent = &channel;
        ob::BoundAction a;
        a.target.setObject(&counter);
        a.operation = count;
        l->response.actions.push_back(std::move(a));
        go.addComponentOwned(std::move(l), ob::componentTypeOf<GameEventListner>());
    }

    gAllocations = 0;
    gCounting = true;
    for (auto _ : state) {
        channel.Raise();
        benchmark::ClobberMemory();
    }
    gCounting = false;

    state.SetItemsProcessed(state.iterations() * listeners);  // responses per second
    state.counters["allocs_per_raise"] =
        benchmark::Counter(double(gAllocations.load()) / double(state.iterations() ? state.iterations() : 1));
    state.counters["responses_per_raise"] =
        benchmark::Counter(double(counter.hits) / double(state.iterations() ? state.iterations() : 1));
}
BENCHMARK(BM_Raise)->Arg(100);

}  // namespace
