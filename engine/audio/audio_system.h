#pragma once
// The engine's sound service: opens a device, keeps the listener on the main camera and, once a frame
// (at render time, after every update), frees finished voices and moves playing ones with their objects.
// One per Engine, made by whoever owns the engine (the app, a test fixture) and destroyed before it:
//
//   ob::AudioSystem audio(engine, {.device = ob::AudioDeviceKind::Null});
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/heard_voice.h"
#include "engine/core/engine.h"

namespace ob {

class AudioDevice;
class ClipBaker;

enum class AudioDeviceKind {
    Default,   ///< the system's sound output; the null device when none opens
    Null,      ///< nothing is heard; voices still play for their length (headless runs, tests)
    Loopback,  ///< OpenAL Soft mixes only when asked (renderLoopback), for tests
};

struct AudioDef {
    AudioDeviceKind device = AudioDeviceKind::Default;
    /// Default only: an OpenAL output device by name; empty for the system's default.
    std::string deviceName = {};
    /// Loopback only: output rate in Hz [8000, 192000].
    int loopbackRate = 44100;
    /// Most sounds at once [1, 255]; a sound started beyond it is dropped (logged once).
    int maxVoices = 64;
    /// Global volume [0, 1].
    float masterVolume = 1.0f;
    /// Adds the game's synthesised clips to the engine's assets as "audio/<name>" (see clip_library.h);
    /// a device that is heard has their samples made in the background from the second frame on.
    bool installClips = true;
    /// Background threads that make those samples [1, 4].
    unsigned bakeThreads = 2;
};

class AudioSystem final : public EngineSystem {
public:
    /// Opens the device (logging once what it got), joins the engine's frame and, unless told not to,
    /// installs the clip library. A second system for the same engine replaces the first as `of`.
    explicit AudioSystem(Engine& engine, const AudioDef& def = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The engine's audio system, or nullptr.
    static AudioSystem* of(const Engine& engine);

    /// What was opened: Null after a failed Default or Loopback.
    AudioDeviceKind deviceKind() const { return kind_; }
    const std::string& deviceName() const { return deviceName_; }

    /// Global volume, clamped to [0, 1].
    void setMasterVolume(float volume);
    float masterVolume() const { return masterVolume_; }

    /// Loopback only: mixes the next `frames` frames of interleaved stereo floats into `out`
    /// (2 × frames values) at loopbackRate(). False, out untouched, on other devices.
    bool renderLoopback(float* out, int frames);
    /// Loopback output rate in Hz; 0 on other devices.
    int loopbackRate() const;
    /// Voices in use: playing, paused, or finished and not yet freed (freed at the next frame).
    int voiceCount() const;
    /// Every playing voice as the listener hears it now (as of the last frame step): on the null device
    /// only; empty on devices that mix.
    std::vector<HeardVoice> heard() const;

    /// The frame step: counts time on the null device, follows the listener, updates every playing
    /// source and frees what has finished.
    void render(Engine& engine) override;
    /// Low memory: the synthesised clips' samples that no voice is playing, and the device's copies of
    /// them, go, and the background making of the others stops; a clip played later is made again on
    /// the spot, on the main thread.
    void releaseMemory(Engine& engine, MemoryReleased& released) override;

private:
    friend class AudioSource;
    struct PointVoice {
        VoiceId voice;
        glm::vec3 position;
        float gain;
    };

    /// Finds the listener, at most once a frame.
    void refreshListener();
    /// `world` in the listener's frame (x right, y up, z forward), pulled to the listener by 1 - blend.
    glm::vec3 relative(const glm::vec3& world, float blend) const;
    /// Starts a voice; logs once when the device has no voice free.
    VoiceId startVoice(const AudioClip& clip, const VoiceParams& params);
    void track(AudioSource& source);
    void playAtPoint(const AudioClip& clip, const glm::vec3& position, float volume);

    Engine& engine_;
    uint64_t serial_;
    std::vector<std::shared_ptr<PcmSource>> toBake_;
    std::vector<std::shared_ptr<PcmSource>> clipSources_;  // every installed clip's, for releaseMemory
    unsigned bakeThreads_;
    std::unique_ptr<ClipBaker> baker_;
    long framesRendered_ = 0;
    std::unique_ptr<AudioDevice> device_;
    AudioDeviceKind kind_ = AudioDeviceKind::Null;
    std::string deviceName_;
    float masterVolume_ = 1.0f;
    int maxVoices_;
    bool warnedVoices_ = false;
    std::vector<Ref<AudioSource>> active_;
    std::vector<PointVoice> points_;
    Ref<AudioListener> listener_;
    Ref<GameObject> camera_;
    long listenerFrame_ = -1;
    glm::vec3 listenerPosition_{0.0f};
    glm::quat listenerRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace ob
