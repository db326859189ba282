#pragma once
// Added to a zombie when the wave spawner places it: which wave and spawn point it belongs to, and what
// it chases. At its death the zombie leaves its wave through DetachFromWave.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace Zedra {

class WaveSpawner;

class SpawnHelper : public ob::Component {
public:
    /// Index of the zombie's wave.
    int _myWave = 0;
    /// The spawn point it was placed at.
    ob::Ref<ob::Transform> _mySpawnPoint;
    ob::Ref<WaveSpawner> _waveSpawner;
    /// What the zombie chases (the spawner's Target).
    ob::Ref<ob::Transform> Target;

    void Initialize(ob::Transform* t, int w, ob::Transform* p, WaveSpawner* ws);
    /// Frees the zombie's place at its spawn point, takes it out of its wave and lets the spawner go on
    /// (a waiting zombie appears; the wave's last death ends the wave). Called by the zombie's death.
    void DetachFromWave();

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();
};

}  // namespace Zedra
