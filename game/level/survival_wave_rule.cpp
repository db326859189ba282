/*
 * Moves a survival run to its next wave once the kill count matches. The entry is looked up before
 * currentLevelNum changes, because the lookup depends on it, and the channel is raised last, so
 * listeners see the new wave, level and zeroed count.
 */
#include "game/level/survival_wave_rule.h"

#include "game/events/game_events_manager.h"
#include "game/level/level_control.h"
#include "game/level/mode_selection_manager.h"
#include "game/level/played_entry.h"

bool applySurvivalWaveAdvance() {
    if (ModeSelectionManager::currentMode != ModeSelectionManager::kSurvivalMode) return false;
    const PlayedEntry wave = currentPlayedEntry();
    if (!wave.mission || wave.numOfTotalZombies != LevelControl::noOfEnemiesKilled) return false;

    LevelControl::currentSurvivalWaveNum += 1;
    LevelControl::noOfEnemiesKilled = 0;
    LevelControl::currentLevelNum += 1;  // the next wave plays the next table entry (endless past the end)
    if (GameEventsManager* events = GameEventsManager::Instance())
        if (GameEvent* channel = events->SurvivalWaveNum.get()) channel->Raise();
    return true;
}
