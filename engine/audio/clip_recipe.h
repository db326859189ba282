#pragma once
// A sound made by code: what a game hands the engine in place of a sound file. The engine synthesises a
// recipe when its samples are first wanted (see clip_library.h); its length comes from the recipe
// alone, so a device that only counts time never renders it. The same recipe makes the same samples on
// every run and on any thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/synth_dsp.h"

namespace ob {

struct ClipRecipe {
    std::string name;
    int channels = 1;  ///< 1, or 2 when `make` returns interleaved stereo
    /// Length in seconds [> 0]; what `make` returns is cut or padded to it.
    float seconds = 1.0f;
    /// Peak level after normalising [0, 1]: how loud the clip is against the others.
    float peak = 0.9f;
    /// Seed of the noise handed to `make`.
    uint64_t seed = 1;
    /// The samples at synth::kRate, before normalising; called from any thread.
    std::function<synth::Mono(synth::Noise&)> make;
    /// One line on what it is made of, for whoever listens to the export.
    std::string makeup;
};

/// Sample frames of the recipe's clip, from its length alone.
int recipeFrames(const ClipRecipe& recipe);

/// Makes the recipe's samples: generated, cut to its length, normalised to its peak, and (mono) faded in
/// over half a millisecond, as 16-bit PCM at synth::kRate.
std::shared_ptr<const PcmBuffer> synthesise(const ClipRecipe& recipe);

/// Synthesises every recipe, in order, sharing the work between up to four threads; the same samples
/// whatever the split.
std::vector<std::shared_ptr<const PcmBuffer>> synthesiseAll(const std::vector<ClipRecipe>& recipes);

}  // namespace ob
