#include "game/level/level_control.h"

#include "engine/reflect/registry.h"
#include "game/events/lazy_instance.h"

int LevelControl::currentLevelNum = 1;
int LevelControl::noOfEnemiesKilled = 0;
int LevelControl::weaponNumber = 0;
int LevelControl::currentSurvivalWaveNum = 1;
bool LevelControl::isHeadshot = false;
bool LevelControl::isManualFire = true;
bool LevelControl::GameStatusPause = false;
bool LevelControl::isMissionCompOrFailed = false;
bool LevelControl::isInGamePlayState = false;
ob::Ref<LevelControl> LevelControl::instance;

LevelControl* LevelControl::LevelControlInstance() {
    return findLiveInstance(instance);
}

void LevelControl::resetStaticsForTests() {
    currentLevelNum = 1;
    noOfEnemiesKilled = 0;
    weaponNumber = 0;
    currentSurvivalWaveNum = 1;
    isHeadshot = false;
    isManualFire = true;
    GameStatusPause = false;
    isMissionCompOrFailed = false;
    isInGamePlayState = false;
    instance.reset();
}

void LevelControl::registerType() {
    ob::registerComponent<LevelControl>("LevelControl")
        .field("playerMissionInfo", &LevelControl::playerMissionInfo);
}
