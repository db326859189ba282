// Start-up cost of the sound synthesiser.
#include <benchmark/benchmark.h>

#include "engine/audio/clip_recipe.h"
#include "game/content/game_content.h"

namespace {

// Every clip the game plays, made from nothing. Goal: under 150 ms.
void BM_SynthAll(benchmark::State& state) {
    const std::vector<ob::ClipRecipe> recipes = content::gameClipRecipes();
    double seconds = 0.0;
    for (auto _ : state) {
        auto clips = ob::synthesiseAll(recipes);
        benchmark::DoNotOptimize(clips.data());
        seconds = 0.0;
        for (const auto& c : clips) seconds += c->seconds();
    }
    state.counters["audio_s"] = seconds;
}
BENCHMARK(BM_SynthAll)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
