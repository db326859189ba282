#pragma once
// The survival wave advance, applied by the zombie death routine on each zombie's first death, right
// after the kill has been counted.

/// In survival mode, when the kill count equals the total of the wave's table entry (exactly: a count
/// past the total advances nothing; past the table's end the endless entry of played_entry.h): wave + 1,
/// kills := 0, level + 1, then raises the SurvivalWaveNum channel. Returns true when the wave advanced.
/// Without a level controller or a table nothing happens.
bool applySurvivalWaveAdvance();
