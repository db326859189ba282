// Clip recipes: what the engine makes of the recipes a game hands it. A recipe's length is the clip's
// length whatever its generator returns, its level is its peak, and the same recipe makes the same
// samples every time, on any thread. (The game's own clips are checked in tests/content.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/audio/clip_recipe.h"

namespace {

using ob::ClipRecipe;
using ob::synth::Mono;
using ob::synth::Noise;

/// Noise `seconds` long (mono, or interleaved stereo for `channels` 2) at the given level.
ClipRecipe noiseRecipe(const char* name, float seconds, float madeSeconds, int channels = 1) {
    ClipRecipe r;
    r.name = name;
    r.channels = channels;
    r.seconds = seconds;
    r.peak = 0.5f;
    r.seed = 7;
    r.make = [madeSeconds, channels](Noise& noise) {
        Mono out(std::size_t(ob::synth::samplesIn(madeSeconds) * channels));
        for (float& s : out) s = 0.1f * noise.white();
        return out;
    };
    return r;
}

float peakOf(const ob::PcmBuffer& pcm) {
    int16_t p = 0;
    for (int16_t s : pcm.samples) p = std::max<int16_t>(p, int16_t(std::abs(s)));
    return float(p) / 32767.0f;
}

TEST(ClipRecipes, TheRecipesLengthRulesWhateverTheGeneratorMakes) {
    struct Case {
        const char* name;
        float seconds, made;
        int channels;
    };
    for (const Case& c : {Case{"exact", 0.25f, 0.25f, 1}, Case{"cut", 0.1f, 0.3f, 1},
                          Case{"padded", 0.3f, 0.1f, 1}, Case{"stereo", 0.2f, 0.2f, 2}}) {
        SCOPED_TRACE(c.name);
        const ClipRecipe r = noiseRecipe(c.name, c.seconds, c.made, c.channels);
        const auto pcm = ob::synthesise(r);
        EXPECT_EQ(pcm->name, c.name);
        EXPECT_EQ(pcm->channels, c.channels);
        EXPECT_EQ(pcm->sampleRate, 44100);
        EXPECT_EQ(pcm->frames(), ob::recipeFrames(r)) << "the null device times the clip by the recipe";
        EXPECT_NEAR(pcm->seconds(), c.seconds, 1e-4f);
        EXPECT_NEAR(peakOf(*pcm), 0.5f, 1e-3f) << "normalised to the recipe's peak";
        if (c.channels == 1) {
            EXPECT_EQ(pcm->samples.front(), 0) << "mono clips rise from silence";
        }
    }
}

TEST(ClipRecipes, SameSamplesEveryTimeAndOnAnyThread) {
    std::vector<ClipRecipe> recipes;
    for (int i = 0; i < 9; ++i) {
        recipes.push_back(noiseRecipe("n", 0.05f + 0.01f * float(i), 0.2f));
        recipes.back().seed = uint64_t(100 + i);
    }
    const auto together = ob::synthesiseAll(recipes);
    ASSERT_EQ(together.size(), recipes.size());
    for (std::size_t i = 0; i < recipes.size(); ++i)
        EXPECT_EQ(together[i]->samples, ob::synthesise(recipes[i])->samples) << "recipe " << i;
    EXPECT_NE(together[0]->samples, together[1]->samples) << "each seed its own noise";
}

}  // namespace
