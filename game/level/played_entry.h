#pragma once
// Which table entry a level number plays. In mission mode that is entry N - 1 or nothing. Survival goes
// on past the table's end: it repeats the last entries round and round, each round with more zombies,
// and tougher ones, than the one before, so no wave number ever reads outside the table.
#include <vector>

#include "game/level/missions_data.h"

struct PlayedEntry {
    /// The entry played; nullptr when there is none (mission mode past the end, or an empty table).
    const MissionsData* mission = nullptr;
    /// Its index in the table; -1 with no entry.
    int entryIndex = -1;
    /// 0 inside the table; 1, 2, ... for each time survival has gone round the last entries.
    int round = 0;
    /// Kills that complete the level or wave: the entry's total, raised each round.
    int numOfTotalZombies = 0;
    /// Factor on each zombie's health: 1 inside the table, more each round.
    float healthScale = 1.0f;
};

/// Entries repeated past the table's end (fewer when the table is shorter).
inline constexpr int kEndlessLoopEntries = 3;
/// Most zombies a wave past the end asks for, whatever the round.
inline constexpr int kEndlessMaxZombies = 60;
/// Most a round past the end multiplies zombie health by.
inline constexpr float kEndlessMaxHealthScale = 8.0f;

/// The entry level `levelNum` (1-based) plays in `table`. With `endless` false only entries inside the
/// table count; with it true a level past the end plays entry T - K + (p mod K) of round p / K + 1, where
/// T is the table's length, K = min(kEndlessLoopEntries, T) and p = levelNum - T - 1. Round r asks for
/// ceil(total × (1 + r / 4)) zombies (at most kEndlessMaxZombies, and never fewer than the entry's own)
/// with health × (1 + r / 2) (at most kEndlessMaxHealthScale).
PlayedEntry playedEntry(const std::vector<MissionsData>& table, int levelNum, bool endless);

class LevelControl;
/// playedEntry of this level controller's table for currentLevelNum, endless in survival mode.
PlayedEntry currentPlayedEntry(const LevelControl& level);
/// The same for the live level controller; no entry without one.
PlayedEntry currentPlayedEntry();
