// The chase layer: 8 s at 120 beats a minute in A minor, built to loop under the level while zombies
// hunt the player. A racing heartbeat, an eighth-note bass pulse and a dark pad; what rings past the end
// is folded back onto the start, so the loop has no seam.
#include "engine/audio/synth_parts.h"
#include "game/content/synth_clips.h"

namespace content {

using namespace ob::synth;

Mono chaseMusic(Noise& noise) {
    constexpr float kBeat = 0.5f;
    constexpr int kBeats = 16;
    const int loop = samplesIn(kBeat * float(kBeats));
    Mono out;
    // Two bars of A minor, then two of F leading back.
    padChord(out, 0.0f, {45, 57, 60, 64}, 4.0f, 0.18f, 900.0f);
    padChord(out, 4.0f, {41, 53, 57, 60}, 4.0f, 0.18f, 900.0f);
    for (int e = 0; e < kBeats * 2; ++e) {
        const float at = float(e) * kBeat * 0.5f;
        const int root = e < kBeats ? 33 : 29;  // A1, then F1
        pluckBass(out, at, noteHz(e % 4 == 3 ? root + 12 : root), kBeat * 0.45f, 0.35f);
    }
    for (int b = 0; b < kBeats; ++b) {  // lub-dub on every beat
        const float at = float(b) * kBeat;
        drum(out, at, 55.0f, 0.09f, 0.05f, 0.8f, noise);
        drum(out, at + 0.16f, 50.0f, 0.07f, 0.04f, 0.5f, noise);
    }
    for (std::size_t i = std::size_t(loop); i < out.size(); ++i) out[i - std::size_t(loop)] += out[i];
    out.resize(std::size_t(loop), 0.0f);
    // Stereo, both sides alike: the library fades in the start of mono clips, which would click here.
    Mono both(out.size() * 2);
    for (std::size_t i = 0; i < out.size(); ++i) both[2 * i] = both[2 * i + 1] = out[i];
    return both;
}

}  // namespace content
