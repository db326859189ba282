/*
 * Registers the level table's record under its field names, so each entry's kill total, view angle
 * and zombie set can be described as data.
 */
#include "game/level/missions_data.h"

#include "engine/reflect/registry.h"

void MissionsData::registerType() {
    ob::registerRecord<MissionsData>("MissionsData")
        .field("numOfTotalZombiesInMission", &MissionsData::numOfTotalZombiesInMission)
        .field("numOfBossZombiesInMission", &MissionsData::numOfBossZombiesInMission)
        .field("startingRotationAngle", &MissionsData::startingRotationAngle)
        .field("myLevelZombiesObj", &MissionsData::myLevelZombiesObj);
}
