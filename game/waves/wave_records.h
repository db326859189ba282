#pragma once
// The survival spawner's plain records: a wave, a spawn place, and the wave sounds with their source.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

class ZedraZombieStateManager;

namespace Zedra {

struct Wave {
    /// The wave is filled up to this many zombies. >= 0.
    int NoOfZombies = 5;
    /// Zombie templates; the wave holds at least one of each.
    std::vector<ob::Ref<ZedraZombieStateManager>> _ZombieTypes;
    /// The wave's zombies, created at the spawner's start; a zombie leaves the list at its death.
    std::vector<ob::Ref<ob::GameObject>> _myZombies;

    /// Describes the type's fields to the registry; called from registerGameTypes.
    static void registerType();
};

struct WaveSpawnPoint {
    ob::Ref<ob::Transform> SpawnPoint;
    /// Most zombies this point holds at a time.
    int maxAllowed = 2;
    /// Zombies placed here and not yet dead.
    int currentlySpawned = 0;

    static void registerType();
};

struct WaveSoundProperties {
    enum class WaveClipType { Start = 0, End = 1, Finish = 2 };

    ob::Ref<ob::AudioClip> WaveStartClip;
    ob::Ref<ob::AudioClip> WaveEndClip;
    ob::Ref<ob::AudioClip> WaveFinishClip;
    /// Added to the spawner's object by Initialize.
    ob::Ref<ob::AudioSource> source;

    /// Adds a 2D audio source to `owner` and keeps it in `source`.
    void Initialize(ob::GameObject& owner);
    /// Plays the clip of this type once at volume 1 on `source`, over whatever the source plays. Nothing
    /// without a source or a clip.
    void PlayClip(WaveClipType _type);

    static void registerType();
};

}  // namespace Zedra
