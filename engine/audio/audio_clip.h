#pragma once
// A sound clip: 16-bit PCM samples (mono or interleaved stereo) with their rate, shared by every source
// that plays it. Clips are data assets, so scene data can name them by path (see clip_library.h). A
// source holds its clip by Ref, so a clip made in code goes into the engine's assets (addAsset) before a
// source's `clip` points at it; PlayOneShot and PlayClipAtPoint take any clip.
#include <cstdint>
#include <memory>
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

class AudioClip : public Asset {
  public:
    static constexpr int kMinRate = 8000;    ///< Hz
    static constexpr int kMaxRate = 192000;  ///< Hz

    /// An empty clip (plays nothing); scene data refers to the made ones by path.
    AudioClip() = default;
    /// Wraps existing samples; the clip takes the buffer's name.
    explicit AudioClip(std::shared_ptr<const PcmBuffer> pcm);

    /// A clip from interleaved 16-bit samples. Channels 1 or 2, rate in [kMinRate, kMaxRate], at least one
    /// frame; otherwise nullptr, logged.
    static std::unique_ptr<AudioClip> fromPcm16(std::string name, std::vector<int16_t> interleaved,
                                                int channels, int sampleRate);
    /// As fromPcm16, from floats in [-1, 1] (values beyond are clamped), rounded to 16 bits.
    static std::unique_ptr<AudioClip> fromFloat(std::string name, const std::vector<float>& interleaved,
                                                int channels, int sampleRate);

    /// Duration in seconds (0 for an empty clip).
    float length() const { return pcm_ ? pcm_->seconds() : 0.0f; }
    /// Sample frames per channel.
    int samples() const { return pcm_ ? pcm_->frames() : 0; }
    int channels() const { return pcm_ ? pcm_->channels : 0; }
    /// Sample rate in Hz.
    int frequency() const { return pcm_ ? pcm_->sampleRate : 0; }
    bool empty() const { return !pcm_ || pcm_->samples.empty(); }
    /// The shared samples (null for an empty clip).
    const std::shared_ptr<const PcmBuffer>& pcm() const { return pcm_; }

    static void registerType();

  private:
    std::shared_ptr<const PcmBuffer> pcm_;
};

/// Rounds floats in [-1, 1] (clamped) to 16-bit samples.
std::vector<int16_t> toPcm16(const std::vector<float>& samples);

}  // namespace ob
