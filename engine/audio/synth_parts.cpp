/*
 * Mixes short sound events into one mono buffer by adding samples, so overlapping events sum and
 * none replaces another. Except for crunch, which makes its grains through noiseBurst, each event
 * reserves its span with reserveAt and then runs oscillators or noise through envelopes and
 * filters that live only for that call. Only the buffer and the caller's noise source carry over
 * between calls. Nothing here limits the sum, so the gains passed in decide how loud the mix gets.
 */
#include "engine/audio/synth_parts.h"

namespace ob::synth {

namespace {

// Makes room for n samples from `at` seconds and returns where they start.
float* reserveAt(Mono& out, float at, int n) {
    // The buffer only grows, and new samples are zero so that events can add to them. The returned
    // pointer is good until the next resize, so a caller reserves its full length once, before
    // writing. A negative `at` is moved to 0, because a negative count cast to size_t would become
    // a huge index.
    const std::size_t start = std::size_t(samplesIn(std::max(0.0f, at)));
    if (out.size() < start + std::size_t(n)) out.resize(start + std::size_t(n), 0.0f);
    return out.data() + start;
}

// A 1 ms ramp at the start of every event, so that nothing begins with a step.
inline float onsetRamp(int i) { return i < 44 ? float(i) / 44.0f : 1.0f; }

}  // namespace

void thump(Mono& out, float at, float hz0, float hz1, float decay, float gain) {
    // Seven time constants take the envelope down to e^-7, about -61 dB, so the cut at the end
    // leaves no audible step.
    const int n = samplesIn(decay * 7.0f);
    float* d = reserveAt(out, at, n);
    SineOsc osc;
    Sweep sweep(hz0, hz1, decay * 2.0f);
    ExpDecay env(decay);
    for (int i = 0; i < n; ++i) d[i] += gain * onsetRamp(i) * env.next() * osc.next(sweep.next());
}

void metalHit(Mono& out, float at, const float (&hz)[4], float decay, float gain, Noise& noise) {
    const int n = samplesIn(decay * 6.0f);
    float* d = reserveAt(out, at, n);
    for (int k = 0; k < 4; ++k) {
        // An unused slot is skipped but still counts: in {800, 0, 2100, 0} the 2100 Hz partial has
        // k = 2, so it gets gain / 2 and decay / 2.2.
        if (hz[k] <= 0.0f) continue;
        SineOsc osc(0.1f * float(k));
        ExpDecay env(decay / (1.0f + 0.6f * float(k)));
        const float g = gain / (1.0f + 0.5f * float(k));
        for (int i = 0; i < n; ++i) d[i] += g * onsetRamp(i) * env.next() * osc.next(hz[k]);
    }
    // The strike itself: a very short bright tick.
    const int tick = std::min(n, samplesIn(0.004f));
    OnePole hp(2500.0f);
    ExpDecay env(0.0012f);
    // There is no onset ramp here: with a 1.2 ms time constant the tick would be down to about
    // 0.43 by the time a 1 ms ramp had opened.
    for (int i = 0; i < tick; ++i) d[i] += 0.8f * gain * env.next() * hp.highpass(noise.white());
}

void noiseBurst(Mono& out, float at, float seconds, float centreHz, float q, float decay, float gain,
                Noise& noise) {
    const int n = samplesIn(seconds);
    const int tail = std::max(1, n * 3 / 10);  // a soft end even when cut before it has died away
    float* d = reserveAt(out, at, n);
    Biquad bp;
    bp.set(FilterType::Bandpass, centreHz, q);
    ExpDecay env(decay);
    for (int i = 0; i < n; ++i) {
        // For n = 100 the tail is 30 samples: cut is 1 up to sample 70, then falls evenly to 1/30
        // at sample 99.
        const float cut = i >= n - tail ? float(n - i) / float(tail) : 1.0f;
        d[i] += gain * onsetRamp(i) * cut * env.next() * bp.process(noise.white());
    }
}

void crunch(Mono& out, float at, float spread, int grains, float loHz, float hiHz, float gain, Noise& noise) {
    for (int g = 0; g < grains; ++g) {
        const float when = at + spread * noise.unit() * noise.unit();  // denser at the start
        const float len = noise.range(0.003f, 0.012f);
        // Equal frequency ratios are equally likely: between 500 and 8000 Hz a draw of 0.5 gives
        // 2000 Hz. Both limits must be above zero.
        const float hz = loHz * std::pow(hiHz / loHz, noise.unit());
        // Later grains are quieter, down to half at the end of the spread. The 1e-3 floor keeps a
        // spread of 0 from dividing by zero.
        const float amp =
            gain * noise.range(0.3f, 1.0f) * (1.0f - 0.5f * (when - at) / std::max(spread, 1e-3f));
        noiseBurst(out, when, len, hz, 1.8f, len * 0.35f, amp * 2.0f, noise);
    }
}

void whoosh(Mono& out, float at, float seconds, float loHz, float hiHz, float q, float gain, Noise& noise) {
    const int n = samplesIn(seconds);
    float* d = reserveAt(out, at, n);
    Svf svf;
    const float ratio = hiHz / loHz;
    for (int i = 0; i < n; ++i) {
        const float u = float(i) / float(n);
        // Retuning every 32 samples saves a pow on the others, and i = 0 is included so that the
        // filter is set before its first use. From 200 to 3200 Hz, a bump value of 0.5 gives 800
        // Hz.
        if ((i & 31) == 0) svf.set(loHz * std::pow(ratio, bump(u, 0.5f)), q);
        d[i] += gain * bump(u, 0.55f) * svf.process(noise.white()).band;
    }
}

void bell(Mono& out, float at, float hz, float decay, float gain) {
    static constexpr float kRatio[4] = {1.0f, 2.0f, 2.76f, 5.4f};
    static constexpr float kGain[4] = {1.0f, 0.45f, 0.3f, 0.12f};
    static constexpr float kLife[4] = {1.0f, 0.6f, 0.4f, 0.2f};
    // This span fits the longest partial. The values in kLife must stay at or below 1, or the loop
    // below would write past it.
    float* d = reserveAt(out, at, samplesIn(decay * 6.0f));
    for (int k = 0; k < 4; ++k) {
        const float f = hz * kRatio[k];
        // Partials above half the sample rate would fold back as false tones. With hz = 4000 at
        // 44100 Hz the limit is 19845 Hz, so the partial at 21600 Hz is dropped and the one at
        // 11040 Hz stays.
        if (f >= 0.45f * float(kRate)) continue;
        // Each partial stops once it has died away (-52 dB).
        const int n = samplesIn(decay * kLife[k] * 6.0f);
        SineOsc osc;
        ExpDecay env(decay * kLife[k]);
        const float g = gain * kGain[k];
        for (int i = 0; i < n; ++i) d[i] += g * onsetRamp(i) * env.next() * osc.next(f);
    }
}

void brass(Mono& out, float at, const float* hz, int count, float seconds, float gain, float bright) {
    const float release = 0.25f;
    const int n = samplesIn(seconds + release);
    float* d = reserveAt(out, at, n);
    constexpr int kMax = 4;
    SawOsc a[kMax], b[kMax];
    SineOsc sub[kMax];
    float f[kMax];
    count = std::min(count, kMax);
    for (int k = 0; k < count; ++k) {
        b[k] = SawOsc(0.37f + 0.17f * float(k));
        f[k] = hz[k];
    }
    // The filter below follows f[0], so there must be at least one note. An empty chord still
    // leaves its reserved length in the buffer as silence.
    if (count <= 0) return;
    Svf svf;
    AdsrLine env(0.03f, 0.2f, 0.75f, release, seconds);
    for (int i = 0; i < n; ++i) {
        const float t = float(i) * kDt;
        if ((i & 15) == 0) {
            // The filter opens with the breath of the attack, then settles half way; it follows the
            // lowest note so a chord keeps its colour.
            const float open = t < 0.04f ? t / 0.04f : 0.5f + 0.5f * std::exp(-(t - 0.04f) / 0.15f);
            // With f[0] = 220 and bright = 1 the cutoff peaks at 1760 Hz after 40 ms and settles
            // towards 990 Hz; with bright = 0 it stays at 220 Hz.
            svf.set(f[0] * (1.0f + bright * 7.0f * open), 0.9f);
        }
        float src = 0.0f;
        // The two saws are 0.8 % apart, so a 440 Hz note beats about 3.5 times a second. The sine
        // adds the octave below.
        for (int k = 0; k < count; ++k)
            src += 0.5f * (a[k].next(f[k] * 1.004f) + b[k].next(f[k] * 0.996f)) +
                   0.3f * sub[k].next(f[k] * 0.5f);
        d[i] += gain * env.next(i) * svf.process(src).low;
    }
}

void padChord(Mono& out, float at, std::initializer_list<int> midi, float seconds, float gain,
              float cutoffHz) {
    const float release = 1.2f;
    const int n = samplesIn(seconds + release);
    float* d = reserveAt(out, at, n);
    constexpr int kMax = 4;
    SawOsc a[kMax], b[kMax];
    float hz[kMax];
    int count = 0;
    for (int m : midi) {
        if (count == kMax) break;
        a[count] = SawOsc(0.13f * float(count));
        b[count] = SawOsc(0.5f + 0.21f * float(count));
        hz[count++] = noteHz(m);
    }
    float up[kMax], down[kMax];
    for (int k = 0; k < count; ++k) {
        up[k] = hz[k] * 1.006f;
        down[k] = hz[k] * 0.994f;
    }
    Svf svf;
    // The cutoff does not move during the chord, so it is set once, outside the sample loop.
    svf.set(cutoffHz, 0.7f);
    AdsrLine env(0.6f, 0.5f, 0.8f, release, seconds);
    for (int i = 0; i < n; ++i) {
        float src = 0.0f;
        for (int k = 0; k < count; ++k) src += 0.5f * (a[k].next(up[k]) + b[k].next(down[k]));
        d[i] += gain * env.next(i) * svf.process(src).low;
    }
}

void drum(Mono& out, float at, float hz, float decay, float noiseGain, float gain, Noise& noise) {
    const int n = samplesIn(decay * 7.0f);
    float* d = reserveAt(out, at, n);
    SineOsc osc;
    Sweep sweep(hz * 1.6f, hz, decay * 0.5f);
    ExpDecay body(decay), skin(decay * 0.3f);
    OnePole lp(3000.0f);
    for (int i = 0; i < n; ++i) {
        // The skin dies in 0.3 of the body's time, so the noise marks the strike and the tone is
        // left to ring. noiseGain is relative to the body, since gain scales both.
        const float s =
            osc.next(sweep.next()) * body.next() + noiseGain * skin.next() * lp.lowpass(noise.white());
        d[i] += gain * onsetRamp(i) * s;
    }
}

void pluckBass(Mono& out, float at, float hz, float seconds, float gain) {
    const float release = 0.08f;
    const int n = samplesIn(seconds + release);
    float* d = reserveAt(out, at, n);
    SawOsc saw;
    Osc<Wave::Triangle> sub;
    Svf svf;
    AdsrLine env(0.005f, 0.15f, 0.6f, release, seconds);
    for (int i = 0; i < n; ++i) {
        // At hz = 55 the cutoff starts near 632 Hz, is about 285 Hz after 60 ms and sinks towards
        // 82 Hz.
        if ((i & 15) == 0) svf.set(hz * (1.5f + 10.0f * std::exp(-float(i) * kDt / 0.06f)), 1.2f);
        const float src = 0.7f * saw.next(hz) + 0.5f * sub.next(hz);
        d[i] += gain * env.next(i) * svf.process(src).low;
    }
}

void voice(Mono& out, float at, const VoiceDef& v, Noise& noise) {
    const int n = samplesIn(v.seconds);
    float* d = reserveAt(out, at, n);
    SawOsc saw;
    SquareOsc pulse(0.0f, 0.3f);
    SineOsc vib, sub;
    Svf f1, f2, f3;
    OnePole wanderLp(6.0f), rattleLp(45.0f);
    float wanderTarget = 0.0f;
    // The release lies inside v.seconds, not after it as in brass, padChord and pluckBass: with 1
    // s and a 0.2 s release the fade starts at 0.8 s.
    AdsrLine env(v.attack, 0.1f, 0.85f, v.release, v.seconds - v.release);
    auto ease = [](float u) { return u * u * (3.0f - 2.0f * u); };
    for (int i = 0; i < n; ++i) {
        const float u = float(i) / float(n);
        // Since u stays below 1, peakAt = 1 never reaches the second division, and peakAt = 0
        // never reaches the first. ease is flat at both ends, so the two halves meet at the peak
        // without a kink.
        float f0 = u < v.peakAt
                       ? v.pitchStart + (v.pitchPeak - v.pitchStart) * ease(u / v.peakAt)
                       : v.pitchPeak + (v.pitchEnd - v.pitchPeak) * ease((u - v.peakAt) / (1.0f - v.peakAt));
        // A tired throat never holds its pitch: a slow random wander every 40 ms.
        if (i % 1764 == 0) wanderTarget = v.jitter * 0.12f * noise.white();
        // The low-pass turns the stepped wander target into glides; used directly, it would make
        // the pitch jump every 40 ms.
        f0 *= (1.0f + wanderLp.lowpass(wanderTarget)) * (1.0f + v.vibrato * vib.next(v.vibratoHz));

        const float s = saw.next(f0);
        float src = 0.7f * s + 0.3f * pulse.next(f0);
        // At growl = 1 the first factor swings between 0.4 and 1 at half the pitch, so alternate
        // pitch periods differ in level.
        if (v.growl > 0.0f) {
            // Subharmonic and an irregular rattle make the voice rough and wet.
            src *= 1.0f - v.growl * 0.6f * (0.5f + 0.5f * sub.next(f0 * 0.5f));
            src *= 1.0f + 2.5f * v.growl * rattleLp.lowpass(noise.white());
        }
        // The noise is weighted from 0.4 to 1 by the saw's own value, so the breath pulses with
        // the pitch and blends with the tone.
        const float aspiration = noise.white() * (0.4f + 0.3f * (s + 1.0f));
        src = src * (1.0f - v.breath) + aspiration * v.breath * 1.5f;

        if ((i & 31) == 0) {
            const float m = ease(u);
            const float a = (v.from.f1 + (v.to.f1 - v.from.f1) * m) * v.formantScale;
            const float b = (v.from.f2 + (v.to.f2 - v.from.f2) * m) * v.formantScale;
            const float c = (v.from.f3 + (v.to.f3 - v.from.f3) * m) * v.formantScale;
            // The quality is centre over bandwidth, and the bandwidth widens with the centre: at
            // 730 Hz it is 118.4 Hz, which gives about 6.2.
            f1.set(a, a / (60.0f + 0.08f * a));
            f2.set(b, b / (70.0f + 0.08f * b));
            f3.set(c, c / (90.0f + 0.08f * c));
        }
        const float shaped =
            f1.process(src).band + 0.7f * f2.process(src).band + 0.45f * f3.process(src).band;
        d[i] += v.gain * env.next(i) * shaped;
    }
}

}  // namespace ob::synth
