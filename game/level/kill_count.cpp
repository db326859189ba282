/*
 * Adds a kill to the shared count, refreshes the label from the table entry being played, then
 * lets the current mode decide what the kill triggers. The count moves first, so both the label
 * and the mission test include this kill.
 */
#include "game/level/kill_count.h"

#include <string>

#include "engine/core/log.h"
#include "game/events/game_play_events_manager.h"
#include "game/level/level_control.h"
#include "game/level/mode_selection_manager.h"
#include "game/level/played_entry.h"
#include "game/level/survival_wave_rule.h"

void countEnemyKill() {
    LevelControl::noOfEnemiesKilled += 1;
    LevelControl* level = LevelControl::LevelControlInstance();
    if (!level) return;

    // Survival past the table's end plays its endless entries; mission mode past the end has none.
    const PlayedEntry played = currentPlayedEntry(*level);
    const bool hasEntry = played.mission != nullptr;
    if (!hasEntry)
        ob::log::warning("LevelControl: playerMissionInfo has no entry for level ",
                         LevelControl::currentLevelNum, "; kill ", LevelControl::noOfEnemiesKilled,
                         " counted against a total of 0");
    const int total = played.numOfTotalZombies;
    if (ob::ui::RichText* label = level->enemiesRemainingTxt.get())
        label->text = std::to_string(LevelControl::noOfEnemiesKilled) + " / " + std::to_string(total);

    const std::string& mode = ModeSelectionManager::currentMode;
    if (mode == ModeSelectionManager::kMissionMode) {
        // Tests for equality, so with a total of 10 the tenth kill raises the event and an
        // eleventh does not raise it again.
        if (!hasEntry || total != LevelControl::noOfEnemiesKilled) return;
        if (GamePlayEventsManager* events = GamePlayEventsManager::Instance())
            if (GameEvent* channel = events->EnemyDie.get()) channel->Raise();
    } else if (mode == ModeSelectionManager::kSurvivalMode) {
        // Reached on each survival kill once a level controller exists, even when no table entry
        // was found.
        applySurvivalWaveAdvance();
    }
}
