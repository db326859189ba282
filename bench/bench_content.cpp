// Start-up cost of the game's content made by code: the sound set and the UI atlas. Neither is made on
// a headless start (the null device times clips by their recipes, and nothing uploads the atlas).
#include <benchmark/benchmark.h>

#include "engine/render/texture_store.h"
#include "engine/ui/sprite_atlas.h"
#include "game/content/game_content.h"

namespace {

// The atlas painted as a renderer's first upload paints it.
void BM_SpriteAtlasPaint(benchmark::State& state) {
    content::registerGameContent();
    ob::ui::SpriteAtlas& atlas = ob::ui::SpriteAtlas::instance();
    const ob::TextureId id = atlas.texture();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const ob::Image pixels = ob::TextureStore::instance().pixels(id);
        bytes = pixels.rgba.size();
        benchmark::DoNotOptimize(pixels.rgba.data());
    }
    state.counters["atlas_MiB"] = double(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_SpriteAtlasPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
