/*
 * AddAudioSource has to run first, since it creates the source that PlayAudioClip plays; until
 * then playing does nothing.
 */
#include "game/frontend/audio_data.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/reflect/registry.h"

namespace Vantor {

void AudioData::AddAudioSource(ob::GameObject& owner) {
    ob::AudioSource& source = owner.addComponent<ob::AudioSource>();
    source.playOnAwake = false;
    // Volume is copied once, so later changes to the field do not reach the source. A second call
    // adds another source and leaves the first on the owner.
    source.volume = Volume;
    source.clip = AudioClip;
    _mySource = source;
}

void AudioData::PlayAudioClip() {
    if (!_mySource) return;
    _mySource->pitch = ob::gameRandom().range(minPitch, maxPitch);
    _mySource->play();
}

void AudioData::registerType() {
    ob::registerRecord<AudioData>("Vantor.AudioData")
        .field("ClipName", &AudioData::ClipName)
        .field("AudioClip", &AudioData::AudioClip)
        .field("Volume", &AudioData::Volume)
        .field("maxPitch", &AudioData::maxPitch)
        .field("minPitch", &AudioData::minPitch);
}

}  // namespace Vantor
