// The menu music: 16 bars at 120 beats a minute (32 s) in A minor, built to loop. Every note is added
// with wrap-around, so tails that run past the end sound at the start, and the filters and echoes run
// round the loop, so the last sample leads straight into the first.
#include <algorithm>
#include <map>

#include "engine/audio/synth_parts.h"
#include "game/content/synth_clips.h"

namespace content {

using namespace ob::synth;

namespace {

constexpr float kBeat = 0.5f;
constexpr int kBeatSamples = kRate / 2;
constexpr int kBars = 16;
constexpr int kLoop = kBars * 4 * kBeatSamples;

// Interleaved left, right: kLoop frames.
using Stereo = std::vector<float>;
Stereo silentLoop() { return Stereo(std::size_t(kLoop) * 2, 0.0f); }

// Adds a note from loop frame `start` (wrapping), panned with equal power (pan -1 left .. 1 right).
void addWrapped(Stereo& mix, const Mono& note, int start, float gain, float pan) {
    const float a = (pan + 1.0f) * kPi * 0.25f;
    const float gl = std::cos(a) * gain, gr = std::sin(a) * gain;
    std::size_t at = std::size_t(start % kLoop);
    const float* src = note.data();
    std::size_t left = note.size();
    while (left > 0) {  // in runs up to the loop's end, then from its start
        const std::size_t n = std::min(left, std::size_t(kLoop) - at);
        float* dst = mix.data() + 2 * at;
        for (std::size_t i = 0; i < n; ++i) {
            dst[2 * i] += src[i] * gl;
            dst[2 * i + 1] += src[i] * gr;
        }
        src += n;
        left -= n;
        at = 0;
    }
}

int beatAt(int bar, float beat) { return bar * 4 * kBeatSamples + int(beat * float(kBeatSamples)); }

struct Chord {
    int bass;
    int pad[3];
};
// Two bars each: Am F C E | Am F Dm E7, the E chords leading back to A minor.
constexpr Chord kChords[8] = {{45, {57, 60, 64}}, {41, {53, 57, 60}}, {48, {55, 60, 64}}, {40, {52, 56, 59}},
                              {45, {57, 60, 64}}, {41, {53, 57, 60}}, {38, {53, 57, 62}}, {40, {52, 56, 62}}};

// The bell tune of bars 9 to 16, one entry per beat (-1: rest).
constexpr int kTune[32] = {76, -1, 72, 69, 71, 72, -1, 64,  //
                           77, -1, 76, 72, 69, -1, 72, -1,  //
                           74, -1, 77, 74, 69, 72, 74, -1,  //
                           76, -1, 71, 68, 64, -1, 71, -1};

// Notes that repeat (the same pitch and length) are rendered once and reused, as a sampler would.
void padLayer(Stereo& mix) {
    const int haas = kRate / 70;  // the right side a little late: width without a second render
    Mono chords[8];
    for (int c = 0; c < 8; ++c) {
        const Chord& k = kChords[c];
        int same = c;
        for (int e = 0; e < c && same == c; ++e)
            if (std::equal(std::begin(k.pad), std::end(k.pad), std::begin(kChords[e].pad))) same = e;
        if (same == c) padChord(chords[c], 0.0f, {k.pad[0], k.pad[1], k.pad[2]}, 8 * kBeat, 1.0f, 1100.0f);
        addWrapped(mix, chords[same], beatAt(2 * c, 0), 0.1f, -0.5f);
        addWrapped(mix, chords[same], beatAt(2 * c, 0) + haas, 0.1f, 0.5f);
    }
}

void bassLayer(Stereo& mix) {
    std::map<int, Mono> longNotes, shortNotes;
    const float accent[8] = {1.0f, 0.5f, 0.7f, 0.5f, 0.9f, 0.5f, 0.7f, 0.6f};
    for (int bar = 0; bar < kBars; ++bar) {
        const int midi = kChords[bar / 2].bass;
        if (bar < 4) {  // the opening holds one long note per bar
            Mono& note = longNotes[midi];
            if (note.empty()) pluckBass(note, 0.0f, noteHz(midi), 3.6f * kBeat, 1.0f);
            addWrapped(mix, note, beatAt(bar, 0), 0.3f, 0.0f);
            continue;
        }
        Mono& note = shortNotes[midi];
        if (note.empty()) pluckBass(note, 0.0f, noteHz(midi), 0.4f * kBeat, 1.0f);
        for (int e = 0; e < 8; ++e)  // then a driving eighth-note pulse
            addWrapped(mix, note, beatAt(bar, 0.5f * float(e)), 0.3f * accent[e], 0.0f);
    }
}

void drumLayer(Stereo& mix, Noise& noise) {
    Mono kick, snare, hat;
    drum(kick, 0.0f, 50, 0.12f, 0.3f, 1.0f, noise);
    noiseBurst(snare, 0.0f, 0.18f, 1800, 0.6f, 0.06f, 1.0f, noise);
    drum(snare, 0.0f, 180, 0.05f, 0.0f, 0.6f, noise);
    noiseBurst(hat, 0.0f, 0.04f, 8000, 0.7f, 0.012f, 1.0f, noise);
    for (int bar = 4; bar < kBars; ++bar) {
        // Kick on 1 and 3, and a pick-up before the next bar every other bar: a heartbeat.
        addWrapped(mix, kick, beatAt(bar, 0.0f), 0.45f, 0.0f);
        addWrapped(mix, kick, beatAt(bar, 2.0f), 0.45f, 0.0f);
        if (bar % 2 == 1) addWrapped(mix, kick, beatAt(bar, 3.5f), 0.3f, 0.0f);
        if (bar < 8) continue;
        // A dry snare on 2 and 4 and closed hats on the off-beats in the second half.
        addWrapped(mix, snare, beatAt(bar, 1.0f), 0.22f, 0.1f);
        addWrapped(mix, snare, beatAt(bar, 3.0f), 0.22f, 0.1f);
        for (int e = 0; e < 4; ++e) addWrapped(mix, hat, beatAt(bar, float(e) + 0.5f), 0.12f, 0.35f);
    }
}

void bellLayer(Stereo& mix) {
    // The tune and its echoes are rendered from bar 9 on, plus the tail that wraps round to the start;
    // before bar 9 there is nothing left of the echoes of the previous time round.
    const int from = beatAt(8, 0);
    const int span = kLoop - from + 6 * kRate;
    std::vector<float> dry(std::size_t(span) * 2, 0.0f);
    std::map<int, Mono> notes;
    for (int b = 0; b < 32; ++b) {
        if (kTune[b] < 0) continue;
        Mono& note = notes[kTune[b]];
        if (note.empty()) bell(note, 0.0f, noteHz(kTune[b]), 0.35f, 1.0f);
        const float pan = (b % 2) ? 0.3f : -0.3f;
        const float a = (pan + 1.0f) * kPi * 0.25f;
        const float gl = std::cos(a) * 0.12f, gr = std::sin(a) * 0.12f;
        float* d = dry.data() + 2 * std::size_t(beatAt(8, float(b)) - from);
        for (std::size_t i = 0; i < note.size(); ++i) {
            d[2 * i] += note[i] * gl;
            d[2 * i + 1] += note[i] * gr;
        }
    }
    // Ping-pong echo, three quarters of a beat apart.
    const int delay = 3 * kBeatSamples / 4;
    const float feedback = 0.35f;
    std::vector<float> ring(std::size_t(delay) * 2, 0.0f);  // the last `delay` frames of echo output
    std::size_t r = 0;
    for (int n = 0; n < span; ++n) {
        const std::size_t i = std::size_t(n) * 2;
        const float l = dry[i] + feedback * ring[r + 1];
        const float rr = dry[i + 1] + feedback * ring[r];
        ring[r] = l;
        ring[r + 1] = rr;
        r += 2;
        if (r == ring.size()) r = 0;
        const int at = from + n < kLoop ? from + n : from + n - kLoop;
        const std::size_t o = std::size_t(at) * 2;
        mix[o] += 0.6f * dry[i] + 0.4f * l;
        mix[o + 1] += 0.6f * dry[i + 1] + 0.4f * rr;
    }
}

// A dark wind under everything: low-passed noise, its colour breathing twice per loop. The filters are
// first run over the noise of the loop's end so the start continues from it. The right side hears the
// same wind half a loop later: as unrelated as fresh noise, at half the cost.
void windLayer(Stereo& mix, Noise& noise) {
    const int preRoll = kRate / 4;
    const int half = kLoop / 2;
    std::vector<float> ending(static_cast<std::size_t>(preRoll));
    for (float& s : ending) s = noise.white();
    OnePole a, b;
    auto run = [&](int from, int to, bool write) {
        for (int n = from; n < to; ++n) {
            if ((n & 63) == 0) {
                const float lfo = 0.5f + 0.5f * sine01(float(n % half) / float(half));
                a.setCutoff(250.0f + 450.0f * lfo);
                b.setCutoff(250.0f + 450.0f * lfo);
            }
            const float in =
                n >= kLoop - preRoll ? ending[std::size_t(n - (kLoop - preRoll))] : noise.white();
            const float s = 0.12f * b.lowpass(a.lowpass(in));
            if (!write) continue;
            mix[std::size_t(n) * 2] += s;
            mix[std::size_t(n < half ? n + half : n - half) * 2 + 1] += s;
        }
    };
    run(kLoop - preRoll, kLoop, false);
    run(0, kLoop, true);
}

}  // namespace

Mono menuMusic(Noise& noise) {
    Stereo mix = silentLoop();
    padLayer(mix);
    bassLayer(mix);
    drumLayer(mix, noise);
    bellLayer(mix);
    windLayer(mix, noise);
    return mix;  // the layers leave headroom; the library normalises
}

}  // namespace content
