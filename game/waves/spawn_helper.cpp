/*
 * Ties a released zombie to its wave and spawn point, and undoes the tie at its death. The spawner
 * calls Initialize right after adding the component; DetachFromWave later works on the spawner's
 * own lists and starts its wave routine again.
 */
#include "game/waves/spawn_helper.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/reflect/registry.h"
#include "game/waves/wave_spawner.h"

namespace Zedra {

void SpawnHelper::Initialize(ob::Transform* t, int w, ob::Transform* p, WaveSpawner* ws) {
    Target = t;
    _myWave = w;
    _mySpawnPoint = p;
    _waveSpawner = ws;
}

void SpawnHelper::DetachFromWave() {
    WaveSpawner* spawner = _waveSpawner.get();
    const ob::Transform* point = _mySpawnPoint.get();
    if (!spawner || !point) return;
    // Every entry naming this point gets the release (a point listed twice is freed twice).
    for (WaveSpawnPoint& p : spawner->_SpawnPoints) {
        if (p.SpawnPoint.get() != point) continue;
        p.currentlySpawned -= 1;
        // The point's place is given back even when the wave index is out of range; only the
        // removal from the list depends on it.
        if (_myWave >= 0 && _myWave < int(spawner->_Waves.size())) {
            auto& zombies = spawner->_Waves[std::size_t(_myWave)]._myZombies;
            auto mine =
                std::find_if(zombies.begin(), zombies.end(),
                             [this](const ob::Ref<ob::GameObject>& z) { return z.get() == &gameObject(); });
            if (mine != zombies.end()) zombies.erase(mine);
        }
        // This follows the erase because StartWave takes an empty list as the wave's end. It
        // passes false so that a death within a wave does not announce it again.
        spawner->startRoutine(spawner->StartWave(false));
    }
}

void SpawnHelper::registerType() {
    ob::registerComponent<SpawnHelper>("SpawnHelper")
        .field("_myWave", &SpawnHelper::_myWave)
        .field("_mySpawnPoint", &SpawnHelper::_mySpawnPoint)
        .field("_waveSpawner", &SpawnHelper::_waveSpawner)
        .field("Target", &SpawnHelper::Target)
        .operation("DetachFromWave", &SpawnHelper::DetachFromWave);
}

}  // namespace Zedra
