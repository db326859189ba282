/*
 * Reads the stored sound volume afresh for each use, so a changed setting reaches the sources at
 * the next enabling and the click at the next press, with no tracking in between. The click
 * depends on which response screen can be found at that moment.
 */
#include "game/frontend/volume_manager_sound.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "engine/reflect/registry.h"
#include "game/level/pref_keys.h"

void VolumeManagerSound::onEnable() {
    // At once too, so the sources already there never play a moment at full volume.
    applyVolume();
    startRoutine(AfterLoadingRaiser());
}

void VolumeManagerSound::applyVolume() {
    const float volume = ob::prefs::store().getFloat(PrefKeys::kSettingsSound);
    for (ob::AudioSource* source : gameObject().getComponents<ob::AudioSource>()) source->volume = volume;
}

ob::Routine VolumeManagerSound::AfterLoadingRaiser() {
    co_await ob::realSeconds(kApplyDelaySeconds);
    applyVolume();
}

void VolumeManagerSound::PlayButtonSound() {
    ob::Engine* engine = gameObject().engine();
    if (!engine) return;
    // The completion screen is looked for first and wins if both exist; with neither, entry 0
    // stays.
    std::size_t entry = 0;
    if (engine->find("CompleteResponse_GUI(Clone)"))
        entry = 1;
    else if (engine->find("FailResponse_GUI(Clone)"))
        entry = 2;
    // A short or empty list gives silence: with one clip, entries 1 and 2 play nothing.
    if (entry >= Sounds.size()) return;
    if (auto* source = gameObject().getComponent<ob::AudioSource>())
        source->playOneShot(Sounds[entry], ob::prefs::store().getFloat(PrefKeys::kSettingsSound));
}

void VolumeManagerSound::registerType() {
    ob::registerComponent<VolumeManagerSound>("VolumeManagerSound")
        .field("Sounds", &VolumeManagerSound::Sounds)
        .operation("PlayButtonSound", &VolumeManagerSound::PlayButtonSound);
}
