// Interface sounds and stings: button clicks, wave announcements and the mission endings.
#include "engine/audio/synth_parts.h"
#include "game/content/synth_clips.h"

namespace content {

using namespace ob::synth;

namespace {

Mono cut(Mono out, float seconds) {
    out.resize(std::size_t(samplesIn(seconds)), 0.0f);
    fadeEdges(out, 0.0f, 0.03f);
    return out;
}

// A soft-edged square tone: the "wrong" buzz of a refused button.
void buzz(Mono& out, float at, float hz, float seconds, float gain) {
    const int start = samplesIn(at);
    const int n = samplesIn(seconds + 0.05f);
    if (out.size() < std::size_t(start + n)) out.resize(std::size_t(start + n), 0.0f);
    SquareOsc sq, sub;
    Svf lp;
    lp.set(1400.0f, 0.8f);
    for (int i = 0; i < n; ++i) {
        const float t = float(i) * kDt;
        const float s = 0.7f * sq.next(hz) + 0.3f * sub.next(hz * 1.01f);
        out[std::size_t(start + i)] +=
            gain * adsr(t, 0.005f, 0.05f, 0.6f, 0.05f, seconds) * lp.process(s).low;
    }
}

// A chord of brass notes (MIDI numbers, lowest first), each at the same gain.
void brassChord(Mono& out, float at, std::initializer_list<int> notes, float seconds, float gain,
                float bright) {
    float hz[4];
    int count = 0;
    for (int m : notes)
        if (count < 4) hz[count++] = noteHz(m);
    brass(out, at, hz, count, seconds, gain, bright);
}

}  // namespace

Mono buttonClick(Noise& noise) {
    // A short, clean tick.
    Mono out;
    bell(out, 0.0f, 1800, 0.014f, 0.8f);
    noiseBurst(out, 0.0f, 0.004f, 4000, 0.8f, 0.001f, 0.5f, noise);
    return cut(std::move(out), 0.1f);
}

Mono buttonComplete(Noise&) {
    // Two bright notes rising a fifth: yes, done.
    Mono out;
    bell(out, 0.0f, noteHz(84), 0.12f, 0.8f);   // C6
    bell(out, 0.09f, noteHz(91), 0.15f, 0.8f);  // G6
    return cut(std::move(out), 0.6f);
}

Mono buttonFailed(Noise&) {
    // Two dull buzzes falling a tritone: no.
    Mono out;
    buzz(out, 0.0f, noteHz(58), 0.12f, 0.8f);  // B♭3
    buzz(out, 0.16f, noteHz(54), 0.2f, 0.8f);  // F♯3
    return cut(std::move(out), 0.45f);
}

Mono waveStart(Noise& noise) {
    // Here they come: a reversed-cymbal swell and war drums into a dark A minor brass stab.
    Mono out(std::size_t(samplesIn(2.4f)), 0.0f);
    OnePole hp(4000.0f);
    const int swell = samplesIn(0.6f);
    for (int i = 0; i < swell; ++i) {
        const float u = float(i) / float(swell);
        const float edge = i > swell - 441 ? float(swell - i) / 441.0f : 1.0f;
        out[std::size_t(i)] += 0.45f * u * u * edge * hp.highpass(noise.white());
    }
    drum(out, 0.0f, 55, 0.18f, 0.5f, 0.8f, noise);
    drum(out, 0.3f, 55, 0.18f, 0.5f, 0.7f, noise);
    drum(out, 0.6f, 50, 0.35f, 0.6f, 1.0f, noise);
    thump(out, 0.6f, 60, 40, 0.4f, 0.5f);
    brassChord(out, 0.6f, {45, 52, 57, 60}, 1.2f, 0.35f, 0.8f);  // A2 E3 A3 C4
    return cut(std::move(out), 2.4f);
}

Mono waveEnd(Noise&) {
    // Breathing out: a soft C major chord with a rising bell arpeggio.
    Mono out;
    padChord(out, 0.0f, {60, 64, 67}, 0.8f, 0.3f, 1800);
    bell(out, 0.0f, noteHz(79), 0.25f, 0.35f);
    bell(out, 0.15f, noteHz(84), 0.25f, 0.35f);
    bell(out, 0.3f, noteHz(88), 0.3f, 0.35f);
    return cut(std::move(out), 2.0f);
}

Mono waveFinish(Noise& noise) {
    // Every wave survived: a brass fanfare climbing to a held C major chord, with a timpani hit.
    Mono out;
    const int climb[3] = {67, 72, 76};  // G4 C5 E5
    for (int i = 0; i < 3; ++i) {
        brass(out, 0.16f * float(i), noteHz(climb[i]), 0.14f, 0.45f, 0.8f);
        drum(out, 0.16f * float(i), 70, 0.08f, 0.3f, 0.25f, noise);
    }
    brass(out, 0.48f, noteHz(79), 1.3f, 0.45f, 0.8f);  // G5
    brassChord(out, 0.48f, {60, 64, 67}, 1.3f, 0.25f, 0.6f);
    drum(out, 0.48f, 65, 0.3f, 0.4f, 0.9f, noise);
    return cut(std::move(out), 3.0f);
}

Mono missionComplete(Noise& noise) {
    // Victory: a melody over C – F – G – C in brass, bells on the last chord, drum and cymbal.
    Mono out;
    struct Note {
        float at, seconds;
        int midi;
    };
    const Note melody[] = {{0.0f, 0.18f, 72}, {0.2f, 0.18f, 76}, {0.4f, 0.38f, 79}, {0.8f, 0.18f, 81},
                           {1.0f, 0.38f, 79}, {1.4f, 0.18f, 77}, {1.6f, 0.18f, 74}, {2.0f, 1.4f, 72}};
    for (const Note& n : melody) brass(out, n.at, noteHz(n.midi), n.seconds, 0.5f, 0.85f);
    brassChord(out, 0.0f, {60, 64, 67}, 0.78f, 0.18f, 0.5f);
    brassChord(out, 0.8f, {53, 57, 60}, 0.58f, 0.18f, 0.5f);
    brassChord(out, 1.4f, {55, 59, 62}, 0.58f, 0.18f, 0.5f);
    brassChord(out, 2.0f, {48, 55, 60, 64}, 1.4f, 0.18f, 0.5f);
    bell(out, 2.0f, noteHz(84), 0.4f, 0.25f);
    bell(out, 2.1f, noteHz(88), 0.4f, 0.25f);
    bell(out, 2.2f, noteHz(91), 0.5f, 0.25f);
    drum(out, 2.0f, 65, 0.35f, 0.4f, 0.9f, noise);
    noiseBurst(out, 2.0f, 1.9f, 7000, 0.5f, 0.35f, 0.25f, noise);
    return cut(std::move(out), 4.0f);
}

Mono missionFailed(Noise& noise) {
    // Defeat: a slow falling line over A minor, F and a low A minor, ending on a dull drum.
    Mono out;
    struct Note {
        float at, seconds;
        int midi;
    };
    const Note melody[] = {
        {0.0f, 0.5f, 64}, {0.55f, 0.5f, 62}, {1.1f, 0.5f, 60}, {1.65f, 0.4f, 59}, {2.1f, 1.0f, 57}};
    for (const Note& n : melody) brass(out, n.at, noteHz(n.midi), n.seconds, 0.45f, 0.3f);
    padChord(out, 0.0f, {57, 60, 64}, 1.1f, 0.22f, 900);
    padChord(out, 1.1f, {53, 57, 60}, 1.0f, 0.22f, 800);
    padChord(out, 2.1f, {45, 52, 57}, 0.7f, 0.25f, 600);
    drum(out, 2.1f, 45, 0.5f, 0.3f, 0.8f, noise);
    return cut(std::move(out), 4.0f);
}

}  // namespace content
