#pragma once
// Where voices are mixed (private to engine/audio): an OpenAL device (the system's output, or a loopback
// device that renders on request), or the null device that only counts time. A voice is one clip
// playing; the AudioSystem and its sources own the voice ids they start.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/heard_voice.h"
#include "engine/core/handle_pool.h"

namespace ob {

enum class VoiceState { Stopped, Playing, Paused };

/// What a voice sounds like now. Positions are relative to the listener: x right, y up, z forward, metres.
struct VoiceParams {
    float gain = 1.0f;   ///< [0, 1]
    float pitch = 1.0f;  ///< playback rate, [kMinPitch, kMaxPitch]
    bool loop = false;
    glm::vec3 position{0.0f};
    float minDistance = 1.0f;    ///< metres; full volume inside it
    float maxDistance = 500.0f;  ///< metres; no further fall-off beyond it
};

/// How loud a placed voice is at `distance` metres: full inside minDistance, then inverse with distance,
/// no further fall-off beyond maxDistance (OpenAL's clamped inverse model, rolloff 1).
inline float distanceFallOff(float distance, float minDistance, float maxDistance) {
    const float d = glm::clamp(distance, minDistance, glm::max(maxDistance, minDistance));
    return minDistance / (minDistance + (d - minDistance));
}

/// Voice ids: a device's voice-pool handle packed as slot index (low 16 bits) and generation (high 16
/// bits); 0 is no voice.
using VoiceId = uint32_t;

/// The pool a device keeps its voices in, bounded so that every handle packs into a VoiceId.
template <class Voice>
struct VoicePool : HandlePool<Voice> {
    VoicePool() : HandlePool<Voice>(0xffff, 0xffff) {}
    static VoiceId pack(PoolHandle h) { return h.index | (h.generation << 16); }
    static PoolHandle unpack(VoiceId id) { return {id & 0xffff, id >> 16}; }
    /// The new voice's id; 0 once all 65535 slots are taken or retired.
    VoiceId add(Voice voice) { return pack(HandlePool<Voice>::allocate(std::move(voice))); }
    Voice* find(VoiceId id) { return HandlePool<Voice>::find(unpack(id)); }
    const Voice* find(VoiceId id) const { return HandlePool<Voice>::find(unpack(id)); }
    bool free(VoiceId id) { return HandlePool<Voice>::free(unpack(id)); }
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// Human-readable device name, for the log.
    virtual std::string name() const = 0;
    /// Starts the clip from its beginning; 0 when no voice is free or the clip is empty. A device that
    /// mixes asks the clip for its samples (which may make them); the null device needs only its length.
    virtual VoiceId start(const AudioClip& clip, const VoiceParams& params) = 0;
    virtual void update(VoiceId voice, const VoiceParams& params) = 0;
    virtual void setPaused(VoiceId voice, bool paused) = 0;
    /// Stops and frees the voice; the id reads Stopped from then on.
    virtual void stop(VoiceId voice) = 0;
    /// Stopped also for finished, freed or unknown ids.
    virtual VoiceState state(VoiceId voice) const = 0;
    /// Real seconds since the last call (the null device counts playback with it).
    virtual void advance(double seconds) = 0;
    /// Global volume, [0, 1].
    virtual void setMasterGain(float gain) = 0;
    /// Loopback devices: mixes `frames` interleaved stereo float frames into `out`. False elsewhere.
    virtual bool render(float* /*out*/, int /*frames*/) { return false; }
    /// Output rate in Hz (loopback), 0 when unknown.
    virtual int sampleRate() const { return 0; }
    /// Low memory: frees the device's copies of samples no allocated voice uses; the bytes let go. A
    /// later start copies them again.
    virtual std::size_t releaseIdleBuffers() { return 0; }
    /// Voices allocated right now (playing, paused or finished but not yet freed).
    virtual int voiceCount() const = 0;
    /// What each playing voice sounds like at the listener, appended to `out`; only the null device
    /// keeps this record (a mixing device is heard through its output).
    virtual void heard(std::vector<HeardVoice>& /*out*/) const {}
};

/// Counts time only; never fails.
std::unique_ptr<AudioDevice> makeNullDevice(int maxVoices);
/// The named output device (empty: the system default). nullptr with `error` set when it cannot open.
std::unique_ptr<AudioDevice> openOpenAlDevice(const std::string& deviceName, int maxVoices,
                                              std::string& error);
/// An OpenAL Soft loopback device rendering stereo floats at `rate` Hz; nullptr with `error` set when the
/// library lacks ALC_SOFT_loopback or refuses the format.
std::unique_ptr<AudioDevice> openLoopbackDevice(int rate, int maxVoices, std::string& error);

}  // namespace ob
