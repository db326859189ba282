#pragma once
// Sound events a recipe assembles its clip from: impacts, mechanical clicks, noise textures, tonal
// instruments and a formant voice. Each adds itself into `out` starting at `at` seconds, growing the
// buffer as needed.
#include <initializer_list>

#include "engine/audio/synth_dsp.h"

namespace ob::synth {

// --- impacts and textures ---

/// Body of a hit: a sine gliding hz0 → hz1 that decays with time constant `decay` seconds.
void thump(Mono& out, float at, float hz0, float hz1, float decay, float gain);
/// Metal ring: up to four inharmonic partials (Hz, 0 = unused) decaying over `decay`, with a noise tick.
void metalHit(Mono& out, float at, const float (&hz)[4], float decay, float gain, Noise& noise);
/// Noise through a band-pass around centreHz (quality q), decaying with `decay`, faded out by `seconds`.
void noiseBurst(Mono& out, float at, float seconds, float centreHz, float q, float decay, float gain,
                Noise& noise);
/// Grit underfoot or breaking: `grains` tiny band-passed noise grains spread over `spread` seconds.
void crunch(Mono& out, float at, float spread, int grains, float loHz, float hiHz, float gain, Noise& noise);
/// Air or cloth moving: band-passed noise whose centre rises lo → hi and back, under a smooth bump.
void whoosh(Mono& out, float at, float seconds, float loHz, float hiHz, float q, float gain, Noise& noise);

// --- instruments ---

/// Struck bell/glass: partials 1, 2, 2.76, 5.4 × hz, the higher ones dying sooner.
void bell(Mono& out, float at, float hz, float decay, float gain);
/// Brass-like chord (up to four notes in Hz, lowest first): two detuned saws per note through one
/// low-pass that opens on the attack (`bright`: 0..1); gain applies to each note.
void brass(Mono& out, float at, const float* hz, int count, float seconds, float gain, float bright);
/// One brass note.
inline void brass(Mono& out, float at, float hz, float seconds, float gain, float bright) {
    brass(out, at, &hz, 1, seconds, gain, bright);
}
/// Warm pad chord (up to four MIDI notes): a detuned pair of saws per note through one soft low-pass,
/// slow attack, 1.2 s release after `seconds`.
void padChord(Mono& out, float at, std::initializer_list<int> midi, float seconds, float gain,
              float cutoffHz);
/// Drum: pitched body falling from 1.6 × hz to hz plus a noise skin.
void drum(Mono& out, float at, float hz, float decay, float noiseGain, float gain, Noise& noise);
/// Plucked bass: saw and a triangle under it through a low-pass whose cutoff falls quickly.
void pluckBass(Mono& out, float at, float hz, float seconds, float gain);

// --- voice ---

/// Vowel formants (Hz) of an adult voice.
struct Vowel {
    float f1, f2, f3;
};
namespace vowel {
constexpr Vowel ah{730, 1090, 2440};
constexpr Vowel oh{570, 840, 2410};
constexpr Vowel uh{640, 1190, 2390};
constexpr Vowel oo{300, 870, 2240};
constexpr Vowel eh{530, 1840, 2480};
}  // namespace vowel

/// A sung/groaned sound: a buzzing glottal source through three moving formants.
struct VoiceDef {
    float seconds = 1.0f;
    /// Pitch contour (Hz): start, a peak reached at `peakAt` (fraction of the length), end.
    float pitchStart = 120, pitchPeak = 140, pitchEnd = 100, peakAt = 0.3f;
    Vowel from = vowel::uh, to = vowel::ah;
    /// < 1 for a bigger throat (lower formants).
    float formantScale = 1.0f;
    float attack = 0.05f, release = 0.2f;
    float jitter = 0.1f;                     ///< 0..1: random pitch wander
    float vibratoHz = 5.0f, vibrato = 0.0f;  ///< vibrato depth as a fraction of the pitch
    float growl = 0.0f;                      ///< 0..1: rough subharmonic rattle
    float breath = 0.1f;                     ///< 0..1: noise in the source
    float gain = 1.0f;
};
void voice(Mono& out, float at, const VoiceDef& def, Noise& noise);

}  // namespace ob::synth
