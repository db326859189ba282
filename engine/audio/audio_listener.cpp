/*
 * Puts the listener component into the reflection registry, with no fields.
 */
#include "engine/audio/audio_listener.h"

#include "engine/reflect/registry.h"

namespace ob {

void AudioListener::registerType() { registerComponent<AudioListener>("AudioListener"); }

}  // namespace ob
