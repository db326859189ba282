#include "game/level/zombies_data_manager.h"

#include "engine/reflect/registry.h"

void ZombiesDataManager::ZombiesPosData::registerType() {
    // Qualified: the mission-selection screen has a record of its own called ZombiesPosData.
    ob::registerRecord<ZombiesPosData>("ZombiesDataManager.ZombiesPosData")
        .field("myLevelZombiesRandomPos", &ZombiesPosData::myLevelZombiesRandomPos);
}

void ZombiesDataManager::registerType() {
    ob::registerAsset<ZombiesDataManager>("ZombiesDataManager")
        .field("noOfZombies", &ZombiesDataManager::noOfZombies)
        .field("zombiesPos", &ZombiesDataManager::zombiesPos);
}
