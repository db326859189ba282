/*
 * Describes the wave records to the registry and plays the wave announcements. Initialize has to
 * run before PlayClip, which is silent until a source exists.
 */
#include "game/waves/wave_records.h"

#include "engine/reflect/registry.h"
#include "game/zombie/zedra_zombie_state_manager.h"

namespace Zedra {

void WaveSoundProperties::Initialize(ob::GameObject& owner) {
    ob::AudioSource& s = owner.addComponent<ob::AudioSource>();
    // The source only carries the one-shots of PlayClip, so it must not start by itself.
    s.playOnAwake = false;
    s.spatialBlend = 0.0f;  // an announcement: heard the same wherever the player stands
    source = &s;
}

void WaveSoundProperties::PlayClip(WaveClipType _type) {
    ob::AudioSource* s = source.get();
    if (!s) return;
    // Whatever is neither Start nor End falls through to the finish clip, so a new clip type needs
    // its own case here.
    const ob::Ref<ob::AudioClip>& clip = _type == WaveClipType::Start ? WaveStartClip
                                         : _type == WaveClipType::End ? WaveEndClip
                                                                      : WaveFinishClip;
    s->playOneShot(clip, 1.0f);
}

void Wave::registerType() {
    ob::registerRecord<Wave>("Wave")
        .field("NoOfZombies", &Wave::NoOfZombies)
        .field("_ZombieTypes", &Wave::_ZombieTypes)
        .field("_myZombies", &Wave::_myZombies);
}

void WaveSpawnPoint::registerType() {
    ob::registerRecord<WaveSpawnPoint>("WaveSpawnPoint")
        .field("SpawnPoint", &WaveSpawnPoint::SpawnPoint)
        .field("maxAllowed", &WaveSpawnPoint::maxAllowed)
        .field("currentlySpawned", &WaveSpawnPoint::currentlySpawned);
}

void WaveSoundProperties::registerType() {
    // The clip types are registered by name. The record below leaves out source, because that is
    // made at run time by Initialize and is not a setting.
    ob::registerEnum<WaveClipType>(
        {{"Start", WaveClipType::Start}, {"End", WaveClipType::End}, {"Finish", WaveClipType::Finish}});
    ob::registerRecord<WaveSoundProperties>("WaveSoundProperties")
        .field("WaveStartClip", &WaveSoundProperties::WaveStartClip)
        .field("WaveEndClip", &WaveSoundProperties::WaveEndClip)
        .field("WaveFinishClip", &WaveSoundProperties::WaveFinishClip);
}

}  // namespace Zedra
