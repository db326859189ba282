// The undead: groans, attack bites and hurt cries, three of each. Their voices are low, rough and
// unsteady (big formant scale below 1, growl, wandering pitch).
#include "engine/audio/synth_parts.h"
#include "game/content/synth_clips.h"

namespace content {

using namespace ob::synth;

namespace {

// Sets the clip to exactly `seconds`, cutting a longer buffer or padding a shorter one with
// silence, then fades the last 50 ms. The resize has to come first so that the fade lands on the
// final end; in the other order a cut could stop the clip on a loud sample and click. Callers move
// their buffer in, which avoids copying the samples.
Mono finish(Mono out, float seconds) {
    out.resize(std::size_t(samplesIn(seconds)), 0.0f);
    fadeEdges(out, 0.0f, 0.05f);
    return out;
}

}  // namespace

// Lays voices on an empty buffer and lets finish() fix the length. Each clip is 0.05 s longer than
// the end of its last voice, which is the length of the closing fade, so the fade begins where the
// voice stops. Any variant other than 0 or 1 gives the third groan; that default also ensures
// every path returns a clip.
Mono zombieGroan(Noise& noise, int variant) {
    Mono out;
    switch (variant) {
        case 0: {  // a long moan that opens from "oo" to "ah" and sinks
            // The pitch climbs from 78 to 92, then sinks to 60, below where it began. The voice
            // ends at 1.7 s, and the fade covers 1.7 to 1.75 s.
            voice(out, 0.0f,
                  {.seconds = 1.7f,
                   .pitchStart = 78,
                   .pitchPeak = 92,
                   .pitchEnd = 60,
                   .peakAt = 0.35f,
                   .from = vowel::oo,
                   .to = vowel::ah,
                   .formantScale = 0.8f,
                   .attack = 0.25f,
                   .release = 0.5f,
                   .jitter = 0.6f,
                   .growl = 0.7f,
                   .breath = 0.35f},
                  noise);
            return finish(std::move(out), 1.75f);
        }
        case 1: {  // a rattling growl with a wet afterthought
            // The middle pitch lies below the start, so pitchPeak is a waypoint here and not a
            // summit: 95, then 82, then 72.
            voice(out, 0.0f,
                  {.seconds = 1.0f,
                   .pitchStart = 95,
                   .pitchPeak = 82,
                   .pitchEnd = 72,
                   .peakAt = 0.15f,
                   .from = vowel::uh,
                   .to = vowel::oh,
                   .formantScale = 0.78f,
                   .attack = 0.15f,
                   .release = 0.35f,
                   .jitter = 0.7f,
                   .growl = 0.85f,
                   .breath = 0.3f},
                  noise);
            // Starts 0.15 s before the first voice ends at 1.0 s, so no gap opens between them. It
            // is set lower and at a gain of 0.7 to stay behind the main growl, and ends at 0.85 +
            // 0.55 = 1.4 s.
            voice(out, 0.85f,
                  {.seconds = 0.55f,
                   .pitchStart = 66,
                   .pitchPeak = 70,
                   .pitchEnd = 55,
                   .peakAt = 0.3f,
                   .from = vowel::oh,
                   .to = vowel::uh,
                   .formantScale = 0.75f,
                   .attack = 0.08f,
                   .release = 0.25f,
                   .jitter = 0.8f,
                   .growl = 1.0f,
                   .breath = 0.4f,
                   .gain = 0.7f},
                  noise);
            // Runs from 0.95 to 1.25 s, inside the second voice, so it does not affect the clip
            // length needed.
            noiseBurst(out, 0.95f, 0.3f, 320, 0.8f, 0.12f, 0.2f, noise);
            return finish(std::move(out), 1.45f);
        }
        default: {  // two breaths of moaning, the second falling away
            voice(out, 0.0f,
                  {.seconds = 0.9f,
                   .pitchStart = 70,
                   .pitchPeak = 86,
                   .pitchEnd = 76,
                   .peakAt = 0.5f,
                   .from = vowel::eh,
                   .to = vowel::ah,
                   .formantScale = 0.82f,
                   .attack = 0.2f,
                   .release = 0.3f,
                   .jitter = 0.5f,
                   .growl = 0.6f,
                   .breath = 0.4f},
                  noise);
            // Overlaps the first breath by 0.1 s (0.8 against 0.9) and ends at 1.9 s. Its pitch
            // only falls, 84 to 72 to 52.
            voice(out, 0.8f,
                  {.seconds = 1.1f,
                   .pitchStart = 84,
                   .pitchPeak = 72,
                   .pitchEnd = 52,
                   .peakAt = 0.2f,
                   .from = vowel::ah,
                   .to = vowel::oo,
                   .formantScale = 0.8f,
                   .attack = 0.12f,
                   .release = 0.45f,
                   .jitter = 0.6f,
                   .growl = 0.7f,
                   .breath = 0.4f},
                  noise);
            return finish(std::move(out), 1.95f);
        }
    }
}

// The variant must be 0, 1 or 2: besides choosing the snarl it indexes `snaps` and `lengths`,
// which have three rows each. A new variant needs a case and an entry in both tables.
Mono zombieBite(Noise& noise, int variant) {
    Mono out;
    // Each: a snarl as it lunges, the teeth snapping shut and the wet crunch of flesh.
    const float snaps[3][2] = {{0.32f, -1.0f}, {0.25f, 0.33f}, {0.4f, -1.0f}};
    // Only the snarl differs in kind between variants, so the cases break instead of returning and
    // all go on to the shared snap loop below.
    switch (variant) {
        case 0:
            voice(out, 0.0f,
                  {.seconds = 0.45f,
                   .pitchStart = 120,
                   .pitchPeak = 165,
                   .pitchEnd = 95,
                   .peakAt = 0.3f,
                   .from = vowel::uh,
                   .to = vowel::ah,
                   .formantScale = 0.82f,
                   .attack = 0.03f,
                   .release = 0.15f,
                   .jitter = 0.5f,
                   .growl = 1.0f,
                   .breath = 0.35f,
                   .gain = 2.0f},
                  noise);
            break;
        case 1:
            voice(out, 0.0f,
                  {.seconds = 0.38f,
                   .pitchStart = 140,
                   .pitchPeak = 190,
                   .pitchEnd = 110,
                   .peakAt = 0.25f,
                   .from = vowel::eh,
                   .to = vowel::ah,
                   .formantScale = 0.85f,
                   .attack = 0.02f,
                   .release = 0.12f,
                   .jitter = 0.5f,
                   .growl = 0.9f,
                   .breath = 0.3f,
                   .gain = 2.0f},
                  noise);
            break;
        default:
            voice(out, 0.0f,
                  {.seconds = 0.55f,
                   .pitchStart = 100,
                   .pitchPeak = 150,
                   .pitchEnd = 80,
                   .peakAt = 0.4f,
                   .from = vowel::oh,
                   .to = vowel::ah,
                   .formantScale = 0.78f,
                   .attack = 0.05f,
                   .release = 0.18f,
                   .jitter = 0.6f,
                   .growl = 0.9f,
                   .breath = 0.35f,
                   .gain = 2.0f},
                  noise);
            break;
    }
    // A row holds up to two snap times in seconds, with a negative time marking an unused slot.
    // Variant 1 snaps twice, at 0.25 and 0.33 s; the others snap once. Every snap falls before its
    // snarl ends, for example 0.32 s against 0.45 s in variant 0.
    for (float at : snaps[variant]) {
        if (at < 0.0f) continue;
        metalHit(out, at, {2900, 4300, 0, 0}, 0.004f, 0.25f, noise);
        thump(out, at, 300, 150, 0.01f, 0.3f);
        // The flesh sounds start 10 ms after the teeth so that the short click is heard first and
        // not buried.
        crunch(out, at + 0.01f, 0.12f, 18, 600, 3000, 0.25f, noise);
        noiseBurst(out, at + 0.01f, 0.15f, 700, 0.7f, 0.05f, 0.3f, noise);
    }
    // Each length leaves room after the last sound. In variant 1 the second snap's noise runs from
    // 0.34 to 0.49 s, and the 0.6 s clip starts fading at 0.55 s.
    const float lengths[3] = {0.7f, 0.6f, 0.8f};
    return finish(std::move(out), lengths[variant]);
}

// The impact is the same for all variants and is laid down before the switch; only the howl and
// clip length vary. Any variant other than 0 or 1 gives the third howl.
Mono zombieHurt(Noise& noise, int variant) {
    Mono out;
    // The hit lands, then a pained, shaky howl.
    thump(out, 0.0f, 110, 55, 0.03f, 0.45f);
    noiseBurst(out, 0.0f, 0.05f, 900, 0.9f, 0.015f, 0.4f, noise);
    switch (variant) {
        case 0:
            // The howl waits 0.03 s so the impact leads. It ends at 0.53 s in a 0.56 s clip whose
            // fade starts at 0.51 s, so unlike in the groans the fade overlaps the voice's last 20
            // ms. The other two cases keep the same margins.
            voice(out, 0.03f,
                  {.seconds = 0.5f,
                   .pitchStart = 130,
                   .pitchPeak = 210,
                   .pitchEnd = 95,
                   .peakAt = 0.25f,
                   .from = vowel::eh,
                   .to = vowel::ah,
                   .formantScale = 0.85f,
                   .attack = 0.02f,
                   .release = 0.2f,
                   .jitter = 0.4f,
                   .vibratoHz = 9.0f,
                   .vibrato = 0.03f,
                   .growl = 0.5f,
                   .breath = 0.25f},
                  noise);
            return finish(std::move(out), 0.56f);
        case 1:
            voice(out, 0.02f,
                  {.seconds = 0.55f,
                   .pitchStart = 150,
                   .pitchPeak = 240,
                   .pitchEnd = 120,
                   .peakAt = 0.2f,
                   .from = vowel::ah,
                   .to = vowel::uh,
                   .formantScale = 0.85f,
                   .attack = 0.015f,
                   .release = 0.2f,
                   .jitter = 0.4f,
                   .vibratoHz = 8.0f,
                   .vibrato = 0.025f,
                   .growl = 0.6f,
                   .breath = 0.25f},
                  noise);
            return finish(std::move(out), 0.6f);
        default:
            // The lowest and longest howl, with the latest entry: it runs from 0.04 to 0.69 s and
            // the clip ends at 0.72 s.
            voice(out, 0.04f,
                  {.seconds = 0.65f,
                   .pitchStart = 110,
                   .pitchPeak = 170,
                   .pitchEnd = 70,
                   .peakAt = 0.3f,
                   .from = vowel::uh,
                   .to = vowel::oo,
                   .formantScale = 0.8f,
                   .attack = 0.03f,
                   .release = 0.25f,
                   .jitter = 0.5f,
                   .vibratoHz = 7.0f,
                   .vibrato = 0.02f,
                   .growl = 0.8f,
                   .breath = 0.3f},
                  noise);
            return finish(std::move(out), 0.72f);
    }
}

}  // namespace content
