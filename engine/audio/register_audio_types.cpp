#include "engine/audio/register_audio_types.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"

namespace ob {

void registerAudioTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    AudioClip::registerType();
    AudioSource::registerType();
    AudioListener::registerType();
}

}  // namespace ob
