#pragma once
// Building blocks of the synthesiser, for the recipes a game hands the engine (clip_recipe.h):
// oscillators, noise, envelopes, filters and mixing on float buffers at one sample rate. Oscillators use
// our own sine and noise comes from the seeded PCG32, so a clip is the same bytes on every run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/random.h"

namespace ob::synth {

constexpr int kRate = 44100;
constexpr float kDt = 1.0f / float(kRate);
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

/// A mono signal at kRate.
using Mono = std::vector<float>;

/// Whole samples in `seconds` (rounded).
inline int samplesIn(float seconds) { return int(seconds * float(kRate) + 0.5f); }

/// sin(2π·phase) for phase in [0, 1): two parabolas and one refinement step, error below 0.1 %.
inline float sine01(float phase) {
    const float x = phase < 0.5f ? phase : phase - 1.0f;
    const float y = 8.0f * x - 16.0f * x * std::fabs(x);
    return 0.225f * (y * std::fabs(y) - y) + y;
}

/// Correction that removes most aliasing from a waveform's jump at phase 0 (t, dt in cycles).
inline float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

enum class Wave { Sine, Square, Saw, Triangle };

/// A phase-accumulating oscillator of one waveform; the frequency may change every sample.
template <Wave W>
class Osc {
public:
    /// `phase` in [0, 1) is where the cycle starts; `duty` is the high part of a square's cycle.
    explicit Osc(float phase = 0.0f, float duty = 0.5f) : phase_(phase), duty_(duty) {}

    /// One sample in [-1, 1] at `hz` (0 < hz < kRate / 2).
    float next(float hz) {
        const float dt = hz * kDt;
        float out;
        if constexpr (W == Wave::Sine) {
            out = sine01(phase_);
        } else if constexpr (W == Wave::Saw) {
            out = 2.0f * phase_ - 1.0f - polyBlep(phase_, dt);
        } else if constexpr (W == Wave::Square) {
            float t2 = phase_ + 1.0f - duty_;
            if (t2 >= 1.0f) t2 -= 1.0f;
            out = (phase_ < duty_ ? 1.0f : -1.0f) + polyBlep(phase_, dt) - polyBlep(t2, dt);
        } else {
            float t = phase_ + 0.25f;
            if (t >= 1.0f) t -= 1.0f;
            out = 4.0f * std::fabs(t - 0.5f) - 1.0f;
        }
        phase_ += dt;
        if (phase_ >= 1.0f) phase_ -= 1.0f;
        return out;
    }

private:
    float phase_;
    float duty_;
};
using SineOsc = Osc<Wave::Sine>;
using SawOsc = Osc<Wave::Saw>;
using SquareOsc = Osc<Wave::Square>;

/// Seeded noise.
class Noise {
public:
    explicit Noise(uint64_t seed) : rng_(seed) {}
    /// Uniform white noise in [-1, 1).
    float white() { return float(int32_t(rng_.nextU32())) * (1.0f / 2147483648.0f); }
    /// Uniform in [0, 1).
    float unit() { return rng_.value(); }
    /// Uniform in [lo, hi].
    float range(float lo, float hi) { return rng_.range(lo, hi); }

private:
    Random rng_;
};

/// One-pole low-pass (and the high-pass that is its complement).
class OnePole {
public:
    explicit OnePole(float hz = 1000.0f) { setCutoff(hz); }
    void setCutoff(float hz) { a_ = 1.0f - std::exp(-kTwoPi * hz * kDt); }
    float lowpass(float x) { return z_ += a_ * (x - z_); }
    float highpass(float x) { return x - lowpass(x); }

private:
    float a_ = 0.0f;
    float z_ = 0.0f;
};

enum class FilterType { Lowpass, Highpass, Bandpass, Peak };

/// Second-order filter after the usual cookbook designs; for fixed settings (see Svf for sweeps).
class Biquad {
public:
    /// Bandpass has 0 dB at its centre; `gainDb` is used by Peak only. hz is clamped below Nyquist.
    void set(FilterType type, float hz, float q, float gainDb = 0.0f);
    float process(float x) {
        const float y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

private:
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

/// State-variable filter (trapezoidal), stable while its cutoff moves every few samples.
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    /// hz is clamped to [10, 0.45 × kRate]; q > 0.
    void set(float hz, float q);
    /// band is normalised to 0 dB at the centre frequency.
    Out process(float x) {
        const float v3 = x - ic2_;
        const float v1 = a1_ * ic1_ + a2_ * v3;
        const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        return {v2, k_ * v1, x - k_ * v1 - v2};
    }

private:
    float k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

/// Exponential decay from 1 with time constant tau seconds (1/e after tau).
class ExpDecay {
public:
    explicit ExpDecay(float tau, float start = 1.0f) : v_(start), k_(std::exp(-kDt / tau)) {}
    float next() {
        const float out = v_;
        v_ *= k_;
        return out;
    }

private:
    float v_;
    float k_;
};

/// Exponential glide from f0 to f1 over `seconds`, then holding f1.
class Sweep {
public:
    Sweep(float f0, float f1, float seconds)
        : f_(f0),
          ratio_(std::pow(f1 / f0, 1.0f / float(std::max(1, samplesIn(seconds))))),
          left_(samplesIn(seconds)) {}
    float next() {
        const float out = f_;
        if (left_ > 0) {
            f_ *= ratio_;
            --left_;
        }
        return out;
    }

private:
    float f_;
    float ratio_;
    int left_;
};

/// Attack (linear), decay to sustain and release after `gate` seconds (both eased); 0 before t = 0.
inline float adsr(float t, float attack, float decay, float sustain, float release, float gate) {
    auto held = [&](float u) {
        if (u < 0.0f) return 0.0f;
        if (u < attack) return u / attack;
        const float d = (u - attack) / decay;
        if (d >= 1.0f) return sustain;
        const float e = 1.0f - d;
        return sustain + (1.0f - sustain) * e * e;
    };
    if (t < gate) return held(t);
    const float r = (t - gate) / release;
    if (r >= 1.0f) return 0.0f;
    const float e = 1.0f - r;
    return held(gate) * e * e;
}

/// An adsr() curve evaluated every 16 samples and joined by straight lines: cheap per sample.
class AdsrLine {
public:
    AdsrLine(float attack, float decay, float sustain, float release, float gate)
        : a_(attack), d_(decay), s_(sustain), r_(release), g_(gate) {}
    /// The value for sample i; call with i = 0, 1, 2, ... in order.
    float next(int i) {
        if ((i & 15) == 0) {
            v_ = adsr(float(i) * kDt, a_, d_, s_, r_, g_);
            step_ = (adsr(float(i + 16) * kDt, a_, d_, s_, r_, g_) - v_) * (1.0f / 16.0f);
        } else {
            v_ += step_;
        }
        return v_;
    }

private:
    float a_, d_, s_, r_, g_;
    float v_ = 0.0f, step_ = 0.0f;
};

/// Smooth bump: 0 at t ≤ 0 and t ≥ 1, 1 at t = peak (0 < peak < 1).
inline float bump(float t, float peak) {
    if (t <= 0.0f || t >= 1.0f) return 0.0f;
    const float u = t < peak ? t / peak : (1.0f - t) / (1.0f - peak);
    return u * u * (3.0f - 2.0f * u);
}

/// Soft saturation: about linear below 0.5, never beyond ±1.
inline float softClip(float x) {
    if (x > 3.0f) return 1.0f;
    if (x < -3.0f) return -1.0f;
    return x * (27.0f + x * x) / (27.0f + 9.0f * x * x);
}

/// Frequency of a MIDI note number (69 = A4 = 440 Hz).
inline float noteHz(int midi) { return 440.0f * std::pow(2.0f, float(midi - 69) / 12.0f); }

// --- buffers ---

/// Adds src × gain into dst from sample `offset`, growing dst as needed.
void mixInto(Mono& dst, const Mono& src, int offset, float gain = 1.0f);
/// Scales so that the largest magnitude is `peak`; a silent buffer stays silent.
void normalise(Mono& buffer, float peak);
/// Ramps the first `seconds` up from 0 and the last `seconds` down to 0.
void fadeEdges(Mono& buffer, float inSeconds, float outSeconds);
/// Largest magnitude.
float peakOf(const Mono& buffer);

}  // namespace ob::synth
