#pragma once
// One entry of the level table: level N (or survival wave step N) is entry N - 1.
#include "engine/core/ref.h"
#include "game/level/zombies_data_manager.h"

struct MissionsData {
    /// Kills that complete the level (mission mode) or the wave (survival mode).
    int numOfTotalZombiesInMission = 0;
    /// Carried with the level; nothing reads it.
    int numOfBossZombiesInMission = 0;
    /// Degrees added to the player's view yaw for the whole level.
    float startingRotationAngle = 0.0f;
    /// The level's zombie set.
    ob::Ref<ZombiesDataManager> myLevelZombiesObj;

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();
};
