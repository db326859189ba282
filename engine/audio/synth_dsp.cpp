/*
 * Works out filter coefficients and does the synthesiser's whole-buffer operations. Both set()
 * methods turn a frequency and Q into the coefficients that process() reads for each sample, and
 * leave the running state alone, so retuning does not reset a filter. The buffer functions,
 * peakOf() aside, change their buffer in place.
 */
#include "engine/audio/synth_dsp.h"

namespace ob::synth {

void Biquad::set(FilterType type, float hz, float q, float gainDb) {
    // The upper limit is 19845 Hz at this rate, which keeps w below π and so alpha positive for q
    // > 0.
    hz = std::clamp(hz, 10.0f, 0.45f * float(kRate));
    const float w = kTwoPi * hz * kDt;
    const float cw = std::cos(w);
    const float alpha = std::sin(w) / (2.0f * q);
    float b0 = 0, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (type) {
        case FilterType::Lowpass:
            b0 = (1.0f - cw) * 0.5f;
            b1 = 1.0f - cw;
            b2 = b0;
            a0 = 1.0f + alpha;
            a1 = -2.0f * cw;
            a2 = 1.0f - alpha;
            break;
        case FilterType::Highpass:
            b0 = (1.0f + cw) * 0.5f;
            b1 = -(1.0f + cw);
            b2 = b0;
            a0 = 1.0f + alpha;
            a1 = -2.0f * cw;
            a2 = 1.0f - alpha;
            break;
        case FilterType::Bandpass:
            b0 = alpha;
            b1 = 0.0f;
            b2 = -alpha;
            a0 = 1.0f + alpha;
            a1 = -2.0f * cw;
            a2 = 1.0f - alpha;
            break;
        case FilterType::Peak: {
            // Divided by 40, not 20, because the gain at the centre is a squared: 6 dB gives a ≈
            // 1.41 and a gain of about 2.
            const float a = std::pow(10.0f, gainDb / 40.0f);
            b0 = 1.0f + alpha * a;
            b1 = -2.0f * cw;
            b2 = 1.0f - alpha * a;
            a0 = 1.0f + alpha / a;
            a1 = -2.0f * cw;
            a2 = 1.0f - alpha / a;
            break;
        }
    }
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

void Svf::set(float hz, float q) {
    hz = std::clamp(hz, 10.0f, 0.45f * float(kRate));
    // The tangent offsets the frequency warping of the trapezoidal rule, so the cutoff lands on
    // hz.
    const float g = std::tan(kPi * hz * kDt);
    k_ = 1.0f / q;
    a1_ = 1.0f / (1.0f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

void mixInto(Mono& dst, const Mono& src, int offset, float gain) {
    if (offset < 0) offset = 0;
    const std::size_t end = std::size_t(offset) + src.size();
    // Grown before the pointer is taken, because resizing may move the samples.
    if (dst.size() < end) dst.resize(end, 0.0f);
    float* d = dst.data() + offset;
    for (std::size_t i = 0; i < src.size(); ++i) d[i] += src[i] * gain;
}

float peakOf(const Mono& buffer) {
    float peak = 0.0f;
    for (float s : buffer) peak = std::max(peak, std::fabs(s));
    return peak;
}

void normalise(Mono& buffer, float peak) {
    const float p = peakOf(buffer);
    if (p <= 0.0f) return;
    const float g = peak / p;
    for (float& s : buffer) s *= g;
}

void fadeEdges(Mono& buffer, float inSeconds, float outSeconds) {
    const int n = int(buffer.size());
    const int fi = std::min(n, samplesIn(inSeconds));
    const int fo = std::min(n, samplesIn(outSeconds));
    // With a fade of 0 samples the loop never runs, so nothing is divided by zero.
    for (int i = 0; i < fi; ++i) buffer[i] *= float(i) / float(fi);
    for (int i = 0; i < fo; ++i) buffer[n - 1 - i] *= float(i) / float(fo);
}

}  // namespace ob::synth
