#pragma once
// A sound player on a scene object: its own clip (play, stop, pause, loop, pitch, volume) and any number
// of one-shots that overlap it. Settings may change at any time; playing voices take them up at the end
// of the frame, when the AudioSystem also moves them to where the object is. Needs an AudioSystem on the
// object's engine; without one it plays nothing (logged once).
#include <glm/glm.hpp>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace ob {

class AudioSystem;
struct VoiceParams;
using VoiceId = uint32_t;

class AudioSource : public Component {
public:
    static constexpr float kMinPitch = 0.05f;
    static constexpr float kMaxPitch = 3.0f;

    Ref<AudioClip> clip;      ///< what play() plays
    float volume = 1.0f;      ///< [0, 1]; one-shots are scaled by it too
    float pitch = 1.0f;       ///< playback rate for the clip and one-shots, [kMinPitch, kMaxPitch]
    bool loop = false;        ///< the clip starts again at its end (one-shots never loop)
    bool playOnAwake = true;  ///< plays `clip` each time the component is enabled
    bool mute = false;
    float spatialBlend = 0.0f;   ///< 0: 2D (same everywhere), 1: 3D (placed and fading with distance)
    float minDistance = 1.0f;    ///< metres: full volume within this distance (3D)
    float maxDistance = 500.0f;  ///< metres: no further fall-off beyond (3D)

    /// Plays `clip` from its start, restarting it if it was playing; one-shots go on. Nothing while the
    /// component is disabled or its object inactive, or without a clip.
    void play();
    /// Stops the clip and every one-shot of this source.
    void stop();
    /// Holds the clip and one-shots where they are; unPause carries on from there.
    void pause();
    void unPause();
    /// Plays `clip` once at volume × volumeScale (the total is capped at 1), overlapping the source's own
    /// clip and other one-shots without stopping any. Nothing for a null or empty clip.
    void playOneShot(AudioClip* clip, float volumeScale = 1.0f);
    void playOneShot(const Ref<AudioClip>& clip, float volumeScale = 1.0f) {
        playOneShot(clip.get(), volumeScale);
    }
    /// True while the clip or any one-shot is playing (not while paused).
    bool isPlaying() const;

    /// Plays `clip` once, fully 3D, at a fixed world position, at `volume` in [0, 1], on the running
    /// engine's AudioSystem. No object is made.
    static void playClipAtPoint(AudioClip* clip, const glm::vec3& position, float volume = 1.0f);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void registerType();

private:
    friend class AudioSystem;

    struct OneShot {
        VoiceId voice;
        float scale;
    };
    // What is playing: never copied, so an instantiated copy starts silent.
    struct Playback {
        Playback() = default;
        Playback(const Playback&) {}
        Playback& operator=(const Playback&) { return *this; }
        uint64_t system = 0;  // serial of the AudioSystem these voices belong to
        VoiceId main = 0;
        std::vector<OneShot> shots;
        bool paused = false;
        bool tracked = false;  // in the system's list of sources to update
    };

    /// The engine's AudioSystem, forgetting voices of an earlier one; nullptr (logged once) when none.
    AudioSystem* liveSystem();
    /// Frame update from the AudioSystem: frees finished voices and pushes settings and position.
    /// False once nothing is left playing or paused.
    bool sync(AudioSystem& system);
    VoiceParams paramsFor(AudioSystem& system, float scale, bool looping);

    Playback playback_;
};

}  // namespace ob
