// The player's body: footsteps on grit, paving, jump and landing, being hit and dying, and his kill lines.
#include "engine/audio/synth_parts.h"
#include "game/content/synth_clips.h"

namespace content {

using namespace ob::synth;

namespace {

Mono cut(Mono out, float seconds) {
    out.resize(std::size_t(samplesIn(seconds)), 0.0f);
    fadeEdges(out, 0.0f, 0.02f);
    return out;
}

}  // namespace

Mono footstepSlow(Noise& noise) {
    // Heel, then toe a tenth of a second later; a walk lands softly.
    Mono out;
    thump(out, 0.0f, 95, 50, 0.025f, 0.7f);
    noiseBurst(out, 0.0f, 0.06f, 400, 0.7f, 0.02f, 0.4f, noise);
    crunch(out, 0.002f, 0.06f, 14, 900, 4500, 0.45f, noise);
    thump(out, 0.1f, 120, 70, 0.015f, 0.25f);
    crunch(out, 0.1f, 0.05f, 8, 1200, 5000, 0.3f, noise);
    return cut(std::move(out), 0.32f);
}

Mono footstepFast(Noise& noise) {
    // A running foot strikes harder and rolls off quicker.
    Mono out;
    thump(out, 0.0f, 110, 55, 0.03f, 0.9f);
    noiseBurst(out, 0.0f, 0.05f, 500, 0.7f, 0.02f, 0.5f, noise);
    crunch(out, 0.0f, 0.045f, 16, 900, 5000, 0.6f, noise);
    crunch(out, 0.06f, 0.035f, 8, 1200, 5000, 0.35f, noise);
    return cut(std::move(out), 0.24f);
}

Mono footstepMetal(Noise& noise) {
    // A boot on sheet metal (car roofs, rusted panels): a dull thump and a short hollow ring.
    Mono out;
    thump(out, 0.0f, 85, 45, 0.03f, 0.6f);
    const float ring[4] = {310, 740, 1330, 2210};
    metalHit(out, 0.002f, ring, 0.09f, 0.35f, noise);
    crunch(out, 0.002f, 0.03f, 6, 1500, 6000, 0.2f, noise);
    return cut(std::move(out), 0.32f);
}

Mono footstepConcrete(Noise& noise) {
    // Paving and concrete: a hard heel click with a dry scuff and hardly any grit, the toe's tap after.
    Mono out;
    thump(out, 0.0f, 150, 80, 0.012f, 0.55f);
    noiseBurst(out, 0.0f, 0.03f, 2600, 1.2f, 0.008f, 0.5f, noise);
    noiseBurst(out, 0.01f, 0.07f, 1400, 0.8f, 0.025f, 0.18f, noise);
    crunch(out, 0.004f, 0.03f, 4, 2500, 7000, 0.12f, noise);
    noiseBurst(out, 0.09f, 0.025f, 3000, 1.2f, 0.006f, 0.25f, noise);
    return cut(std::move(out), 0.26f);
}

Mono footstepWood(Noise& noise) {
    // Boards give a low hollow knock and a creak of the heel rolling off.
    Mono out;
    thump(out, 0.0f, 140, 90, 0.05f, 0.8f);
    noiseBurst(out, 0.0f, 0.04f, 700, 2.0f, 0.03f, 0.3f, noise);
    thump(out, 0.09f, 170, 120, 0.03f, 0.3f);
    return cut(std::move(out), 0.3f);
}

Mono jump(Noise& noise) {
    // Push-off scuff, a short effort breath ("hup") and clothes moving.
    Mono out;
    crunch(out, 0.0f, 0.05f, 12, 900, 4500, 0.5f, noise);
    thump(out, 0.0f, 100, 60, 0.02f, 0.4f);
    voice(out, 0.03f,
          {.seconds = 0.17f,
           .pitchStart = 170,
           .pitchPeak = 215,
           .pitchEnd = 190,
           .peakAt = 0.4f,
           .from = vowel::uh,
           .to = vowel::ah,
           .attack = 0.015f,
           .release = 0.06f,
           .jitter = 0.2f,
           .breath = 0.55f,
           .gain = 0.6f},
          noise);
    whoosh(out, 0.02f, 0.3f, 600, 2200, 1.0f, 0.25f, noise);
    return cut(std::move(out), 0.4f);
}

Mono land(Noise& noise) {
    // Both feet hit the ground a moment apart; the body's weight and a small grunt follow.
    Mono out;
    thump(out, 0.0f, 80, 38, 0.06f, 1.0f);
    noiseBurst(out, 0.0f, 0.1f, 350, 0.7f, 0.04f, 0.6f, noise);
    crunch(out, 0.0f, 0.06f, 18, 800, 4500, 0.6f, noise);
    crunch(out, 0.025f, 0.05f, 10, 800, 4500, 0.4f, noise);
    whoosh(out, 0.0f, 0.25f, 700, 2500, 1.0f, 0.2f, noise);
    voice(out, 0.04f,
          {.seconds = 0.22f,
           .pitchStart = 125,
           .pitchPeak = 115,
           .pitchEnd = 95,
           .peakAt = 0.2f,
           .from = vowel::uh,
           .to = vowel::uh,
           .attack = 0.02f,
           .release = 0.1f,
           .jitter = 0.2f,
           .breath = 0.45f,
           .gain = 0.35f},
          noise);
    return cut(std::move(out), 0.45f);
}

Mono playerHit(Noise& noise) {
    // A blow to the body and the grunt it knocks out ("ugh").
    Mono out;
    thump(out, 0.0f, 105, 50, 0.04f, 0.8f);
    noiseBurst(out, 0.0f, 0.06f, 1100, 0.9f, 0.02f, 0.6f, noise);
    voice(out, 0.02f,
          {.seconds = 0.38f,
           .pitchStart = 150,
           .pitchPeak = 175,
           .pitchEnd = 105,
           .peakAt = 0.2f,
           .from = vowel::ah,
           .to = vowel::uh,
           .attack = 0.015f,
           .release = 0.15f,
           .jitter = 0.3f,
           .breath = 0.3f,
           .gain = 0.9f},
          noise);
    return cut(std::move(out), 0.5f);
}

Mono playerDeath(Noise& noise) {
    // A long cry that breaks and falls, the last breath, and the body hitting the ground.
    Mono out;
    voice(out, 0.0f,
          {.seconds = 1.5f,
           .pitchStart = 175,
           .pitchPeak = 225,
           .pitchEnd = 85,
           .peakAt = 0.18f,
           .from = vowel::ah,
           .to = vowel::oh,
           .attack = 0.05f,
           .release = 0.5f,
           .jitter = 0.4f,
           .vibratoHz = 6.0f,
           .vibrato = 0.04f,
           .breath = 0.3f},
          noise);
    whoosh(out, 1.4f, 0.5f, 400, 900, 0.8f, 0.2f, noise);
    thump(out, 1.6f, 70, 35, 0.09f, 0.9f);
    crunch(out, 1.6f, 0.1f, 20, 700, 4000, 0.5f, noise);
    thump(out, 1.78f, 90, 45, 0.05f, 0.45f);
    return cut(std::move(out), 2.2f);
}

Mono killLine(Noise& noise, int variant) {
    // A short, satisfied voice after a kill: "hah!" with a breath, or a two-syllable "yeah-heh".
    Mono out;
    if (variant == 0) {
        voice(out, 0.0f,
              {.seconds = 0.32f,
               .pitchStart = 160,
               .pitchPeak = 190,
               .pitchEnd = 130,
               .peakAt = 0.25f,
               .from = vowel::ah,
               .to = vowel::uh,
               .attack = 0.01f,
               .release = 0.12f,
               .jitter = 0.15f,
               .breath = 0.5f,
               .gain = 0.85f},
              noise);
        whoosh(out, 0.3f, 0.25f, 500, 1800, 1.0f, 0.15f, noise);
        return cut(std::move(out), 0.6f);
    }
    voice(out, 0.0f,
          {.seconds = 0.3f,
           .pitchStart = 140,
           .pitchPeak = 185,
           .pitchEnd = 170,
           .peakAt = 0.6f,
           .from = vowel::eh,
           .to = vowel::ah,
           .attack = 0.02f,
           .release = 0.08f,
           .jitter = 0.15f,
           .breath = 0.3f,
           .gain = 0.8f},
          noise);
    voice(out, 0.32f,
          {.seconds = 0.22f,
           .pitchStart = 170,
           .pitchPeak = 175,
           .pitchEnd = 120,
           .peakAt = 0.2f,
           .from = vowel::eh,
           .to = vowel::uh,
           .attack = 0.01f,
           .release = 0.1f,
           .jitter = 0.2f,
           .breath = 0.55f,
           .gain = 0.6f},
          noise);
    return cut(std::move(out), 0.7f);
}

}  // namespace content
