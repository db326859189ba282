#pragma once
// A sound clip: 16-bit PCM samples (mono or interleaved stereo) with their rate, shared by every source
// that plays it. Clips are data assets, so scene data can name them by path (see clip_library.h). A
// source holds its clip by Ref, so a clip made in code goes into the engine's assets (addAsset) before a
// source's `clip` points at it; playOneShot and playClipAtPoint take any clip. A clip may know its length
// before its samples exist: those are made on first use (see PcmSource).
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/asset_store.h"

namespace ob {

/// The samples of a clip; immutable once made, shared between clip objects and playing voices.
struct PcmBuffer {
    std::string name;
    int channels = 1;              ///< 1 (mono) or 2 (interleaved left, right)
    int sampleRate = 44100;        ///< Hz
    std::vector<int16_t> samples;  ///< interleaved; frames() × channels values

    int frames() const { return channels > 0 ? int(samples.size()) / channels : 0; }
    /// Duration in seconds.
    float seconds() const { return sampleRate > 0 ? float(frames()) / float(sampleRate) : 0.0f; }
};

/// Samples made by the first thread that asks (a second asker waits for them), and made again after a
/// release.
class PcmSource {
public:
    explicit PcmSource(std::function<std::shared_ptr<const PcmBuffer>()> make) : make_(std::move(make)) {}
    /// The samples, made now when they are not there. Any thread.
    std::shared_ptr<const PcmBuffer> get();
    /// Makes the samples now when they are not there, without holding on to them (the baker). Any thread.
    void make();
    /// Whether the samples are there now. Any thread.
    bool made() const;
    /// Drops the samples unless someone else holds them (a voice, a device's copy), waiting for them
    /// if they are being made; the bytes let go (0 when kept). Any thread.
    std::size_t release();

private:
    mutable std::mutex mutex_;
    std::function<std::shared_ptr<const PcmBuffer>()> make_;
    std::shared_ptr<const PcmBuffer> pcm_;
};

class AudioClip : public Asset {
public:
    static constexpr int kMinRate = 8000;    ///< Hz
    static constexpr int kMaxRate = 192000;  ///< Hz

    /// An empty clip (plays nothing); scene data refers to the made ones by path.
    AudioClip() = default;
    /// Wraps existing samples; the clip takes the buffer's name.
    explicit AudioClip(std::shared_ptr<const PcmBuffer> pcm);
    /// A clip of a known format whose samples `source` makes when first wanted; `frames` must be what it
    /// makes.
    AudioClip(std::string name, int channels, int sampleRate, int frames, std::shared_ptr<PcmSource> source);

    /// A clip from interleaved 16-bit samples. Channels 1 or 2, rate in [kMinRate, kMaxRate], at least one
    /// frame; otherwise nullptr, logged.
    static std::unique_ptr<AudioClip> fromPcm16(std::string name, std::vector<int16_t> interleaved,
                                                int channels, int sampleRate);
    /// As fromPcm16, from floats in [-1, 1] (values beyond are clamped), rounded to 16 bits.
    static std::unique_ptr<AudioClip> fromFloat(std::string name, const std::vector<float>& interleaved,
                                                int channels, int sampleRate);

    /// Duration in seconds (0 for an empty clip).
    float length() const { return rate_ > 0 ? float(frames_) / float(rate_) : 0.0f; }
    /// Sample frames per channel.
    int samples() const { return frames_; }
    int channels() const { return channels_; }
    /// Sample rate in Hz.
    int frequency() const { return rate_; }
    bool empty() const { return frames_ == 0; }
    /// The shared samples (null for an empty clip), made here if they are still to be made.
    std::shared_ptr<const PcmBuffer> pcm() const { return source_ ? source_->get() : pcm_; }
    /// What makes the samples of a clip made on first use; null for the others.
    const std::shared_ptr<PcmSource>& source() const { return source_; }

    static void registerType();

private:
    std::shared_ptr<const PcmBuffer> pcm_;
    std::shared_ptr<PcmSource> source_;
    int channels_ = 0;
    int rate_ = 0;
    int frames_ = 0;
};

/// Rounds floats in [-1, 1] (clamped) to 16-bit samples.
std::vector<int16_t> toPcm16(const std::vector<float>& samples);

}  // namespace ob
