// Start-up cost of the sound synthesiser.
#include <benchmark/benchmark.h>

#include "engine/audio/clip_library.h"

namespace {

// Every clip the game plays, made from nothing. Goal: under 150 ms.
void BM_SynthAll(benchmark::State& state) {
    double seconds = 0.0;
    for (auto _ : state) {
        auto clips = ob::synthesiseAllClips();
        benchmark::DoNotOptimize(clips.data());
        seconds = 0.0;
        for (const auto& c : clips) seconds += c->seconds();
    }
    state.counters["audio_s"] = seconds;
}
BENCHMARK(BM_SynthAll)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
