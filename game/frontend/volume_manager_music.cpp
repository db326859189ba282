#include "game/frontend/volume_manager_music.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/prefs/prefs.h"
#include "engine/reflect/registry.h"
#include "game/level/pref_keys.h"

void VolumeManagerMusic::onEnable() {
    // At once too, so a source that is already there never plays a moment at full volume.
    applyVolume();
    startRoutine(AfterLoadingRaiser());
}

void VolumeManagerMusic::applyVolume() {
    if (gameObject().name().find("Music") == std::string::npos) return;
    if (auto* source = gameObject().getComponent<ob::AudioSource>())
        source->volume = ob::prefs::store().getFloat(PrefKeys::kSettingsMusic);
}

ob::Routine VolumeManagerMusic::AfterLoadingRaiser() {
    co_await ob::realSeconds(kApplyDelaySeconds);
    applyVolume();
}

void VolumeManagerMusic::registerType() { ob::registerComponent<VolumeManagerMusic>("VolumeManagerMusic"); }
