/*
 * Holds sound samples directly or through a source that makes them on demand, and builds clips
 * from raw data. Floats are converted to 16 bits and then take the same path as 16-bit input: a
 * format check, then a shared buffer. A source's methods share one lock, held even while samples
 * are being made.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/reflect/registry.h"

namespace ob {

std::shared_ptr<const PcmBuffer> PcmSource::get() {
    std::lock_guard lock(mutex_);
    // make_ runs under the lock, so it must not call back into this source. A null result is not
    // remembered: the next call tries again.
    if (!pcm_) pcm_ = make_();
    return pcm_;
}

void PcmSource::make() {
    std::lock_guard lock(mutex_);
    if (!pcm_) pcm_ = make_();
}

bool PcmSource::made() const {
    std::lock_guard lock(mutex_);
    return pcm_ != nullptr;
}

std::size_t PcmSource::release() {
    std::lock_guard lock(mutex_);
    // A count of 1 means only this source holds the samples, and while the lock is held get cannot
    // hand out another reference.
    if (!pcm_ || pcm_.use_count() > 1) return 0;
    const std::size_t bytes = pcm_->samples.capacity() * sizeof(int16_t);
    pcm_.reset();
    return bytes;
}

AudioClip::AudioClip(std::shared_ptr<const PcmBuffer> pcm) : pcm_(std::move(pcm)) {
    if (!pcm_) return;
    setName(pcm_->name);
    channels_ = pcm_->channels;
    rate_ = pcm_->sampleRate;
    frames_ = pcm_->frames();
}

// frames_ tests the member source_, which is declared and so initialised earlier; the parameter
// has been moved from by then. A null source makes the clip empty.
AudioClip::AudioClip(std::string name, int channels, int sampleRate, int frames,
                     std::shared_ptr<PcmSource> source)
    : source_(std::move(source)), channels_(channels), rate_(sampleRate), frames_(source_ ? frames : 0) {
    setName(std::move(name));
}

std::unique_ptr<AudioClip> AudioClip::fromPcm16(std::string name, std::vector<int16_t> interleaved,
                                                int channels, int sampleRate) {
    // The channel check comes first, so the modulo cannot divide by 0. Five samples in stereo are
    // refused as a broken frame.
    if (channels < 1 || channels > 2 || sampleRate < kMinRate || sampleRate > kMaxRate ||
        interleaved.empty() || interleaved.size() % std::size_t(channels) != 0) {
        log::error("audio clip \"", name, "\": needs 1 or 2 channels, a rate of ", kMinRate, " to ", kMaxRate,
                   " Hz and whole frames (got ", channels, " channels, ", sampleRate, " Hz, ",
                   interleaved.size(), " samples)");
        return nullptr;
    }
    auto pcm = std::make_shared<PcmBuffer>();
    pcm->name = std::move(name);
    pcm->channels = channels;
    pcm->sampleRate = sampleRate;
    pcm->samples = std::move(interleaved);
    return std::make_unique<AudioClip>(std::move(pcm));
}

std::unique_ptr<AudioClip> AudioClip::fromFloat(std::string name, const std::vector<float>& interleaved,
                                                int channels, int sampleRate) {
    return fromPcm16(std::move(name), toPcm16(interleaved), channels, sampleRate);
}

void AudioClip::registerType() { registerAsset<AudioClip>("AudioClip"); }

std::vector<int16_t> toPcm16(const std::vector<float>& samples) {
    std::vector<int16_t> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float s = std::clamp(samples[i], -1.0f, 1.0f);
        // Adding 0.5 and flooring rounds to nearest, with halves going up: 0.5 becomes 16384 and
        // -1 becomes -32767.
        out[i] = int16_t(std::floor(s * 32767.0f + 0.5f));
    }
    return out;
}

}  // namespace ob
