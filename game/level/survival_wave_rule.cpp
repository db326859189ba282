#include "game/level/survival_wave_rule.h"

#include "game/events/game_events_manager.h"
#include "game/level/level_control.h"
#include "game/level/mode_selection_manager.h"

bool applySurvivalWaveAdvance() {
    if (ModeSelectionManager::currentMode != ModeSelectionManager::kSurvivalMode) return false;
    LevelControl* level = LevelControl::LevelControlInstance();
    if (!level) return false;
    const int entry = LevelControl::currentLevelNum - 1;
    if (entry < 0 || entry >= int(level->playerMissionInfo.size())) return false;
    if (level->playerMissionInfo[entry].numOfTotalZombiesInMission != LevelControl::noOfEnemiesKilled)
        return false;

    LevelControl::currentSurvivalWaveNum += 1;
    LevelControl::noOfEnemiesKilled = 0;
    LevelControl::currentLevelNum += 1;  // the next wave plays the next table entry
    if (GameEventsManager* events = GameEventsManager::Instance())
        if (GameEvent* channel = events->SurvivalWaveNum.get()) channel->Raise();
    return true;
}
