/*
 * Turns a level number into the table entry to play, with its kill total and health factor,
 * computed afresh on each call. The result points into the table, so it must not outlive or
 * survive a resize of it.
 */
#include "game/level/played_entry.h"

#include <algorithm>
#include <cstdint>

#include "game/level/level_control.h"
#include "game/level/mode_selection_manager.h"

PlayedEntry playedEntry(const std::vector<MissionsData>& table, int levelNum, bool endless) {
    PlayedEntry played;
    const int length = int(table.size());
    if (levelNum < 1 || length == 0) return played;
    if (levelNum <= length) {
        played.entryIndex = levelNum - 1;
        played.mission = &table[std::size_t(played.entryIndex)];
        played.numOfTotalZombies = played.mission->numOfTotalZombiesInMission;
        return played;
    }
    if (!endless) return played;

    const int loop = std::min(kEndlessLoopEntries, length);
    // With 8 entries, level 12 gives past 3, hence round 2 and index 5 + 0 = 5.
    const std::int64_t past = std::int64_t(levelNum) - length - 1;  // 0 for the first level past the end
    played.round = int(past / loop + 1);
    played.entryIndex = length - loop + int(past % loop);
    played.mission = &table[std::size_t(played.entryIndex)];

    const std::int64_t base = std::max(0, played.mission->numOfTotalZombiesInMission);
    // Base 10 in round 2 adds (20 + 3) / 4 = 5, making 15. The 64-bit product cannot overflow at
    // high rounds.
    const std::int64_t more = (base * played.round + 3) / 4;  // ceil(base × round / 4)
    // The outer max lets an entry listing more than the cap keep its own total.
    played.numOfTotalZombies =
        int(std::max<std::int64_t>(base, std::min<std::int64_t>(base + more, kEndlessMaxZombies)));
    played.healthScale = std::min(kEndlessMaxHealthScale, 1.0f + 0.5f * float(std::min(played.round, 100)));
    return played;
}

PlayedEntry currentPlayedEntry(const LevelControl& level) {
    return playedEntry(level.playerMissionInfo, LevelControl::currentLevelNum,
                       ModeSelectionManager::currentMode == ModeSelectionManager::kSurvivalMode);
}

PlayedEntry currentPlayedEntry() {
    const LevelControl* level = LevelControl::LevelControlInstance();
    return level ? currentPlayedEntry(*level) : PlayedEntry{};
}
