#pragma once
// A named clip with its volume and pitch range, played on an audio source made for it.
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/ref.h"

namespace Vantor {

struct AudioData {
    std::string ClipName;
    ob::Ref<ob::AudioClip> AudioClip;
    /// 0..1.
    float Volume = 1.0f;
    /// Playback rate range each play draws from (both ends included).
    float maxPitch = 1.0f;
    float minPitch = 1.0f;
    /// The source AddAudioSource made; empty until then.
    ob::Ref<ob::AudioSource> _mySource;

    /// Adds an audio source for this entry to `owner` (a live object), with Volume and AudioClip, and
    /// keeps it in _mySource. It does not play by itself.
    void AddAudioSource(ob::GameObject& owner);
    /// Sets the source's pitch to a random value in [minPitch, maxPitch] and plays the clip from its start.
    void PlayAudioClip();

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();
};

}  // namespace Vantor
