#include "engine/audio/clip_recipe.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace ob {

namespace {

/// Threads that synthesise at once, the caller's included.
constexpr unsigned kMaxSynthThreads = 4;

}  // namespace

int recipeFrames(const ClipRecipe& recipe) { return synth::samplesIn(std::max(0.0f, recipe.seconds)); }

std::shared_ptr<const PcmBuffer> synthesise(const ClipRecipe& recipe) {
    synth::Noise noise(recipe.seed);
    synth::Mono samples = recipe.make ? recipe.make(noise) : synth::Mono{};
    samples.resize(std::size_t(recipeFrames(recipe)) * std::size_t(recipe.channels), 0.0f);
    synth::normalise(samples, recipe.peak);
    // Even a gunshot takes half a millisecond to rise: no clip starts with a step (a loop has no start).
    if (recipe.channels == 1) synth::fadeEdges(samples, 0.0005f, 0.0f);
    auto pcm = std::make_shared<PcmBuffer>();
    pcm->name = recipe.name;
    pcm->channels = recipe.channels;
    pcm->sampleRate = synth::kRate;
    pcm->samples = toPcm16(samples);
    return pcm;
}

std::vector<std::shared_ptr<const PcmBuffer>> synthesiseAll(const std::vector<ClipRecipe>& recipes) {
    // Recipes are independent (each has its own seed), so a few threads share them out. The last is
    // taken first: a game lists its longest (the music) at the end.
    std::vector<std::shared_ptr<const PcmBuffer>> out(recipes.size());
    std::atomic<int> next{int(recipes.size())};
    auto work = [&] {
        for (int i = --next; i >= 0; i = --next) out[std::size_t(i)] = synthesise(recipes[std::size_t(i)]);
    };
    const unsigned cores = std::thread::hardware_concurrency();
    const int helpers = int(std::clamp(cores, 1u, kMaxSynthThreads)) - 1;
    std::vector<std::thread> threads;
    for (int t = 0; t < helpers; ++t) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    return out;
}

}  // namespace ob
