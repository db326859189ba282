/*
 * Hands the clip asset type and the two audio components to the reflection registry, behind a
 * guard keyed on "audio".
 */
#include "engine/audio/register_audio_types.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/reflect/registry.h"

namespace ob {

void registerAudioTypes() {
    if (!Registry::instance().firstTime("audio")) return;
    AudioClip::registerType();
    AudioSource::registerType();
    AudioListener::registerType();
}

}  // namespace ob
