#pragma once
// The survival wave advance, applied by the zombie death routine on each zombie's first death, right
// after the kill has been counted.

/// In survival mode, when the kill count equals the total of table entry currentLevelNum - 1 (exactly:
/// a count past the total advances nothing): wave + 1, kills := 0, level + 1, then raises the
/// SurvivalWaveNum channel. Returns true when the wave advanced. Without a level controller or a table
/// entry for the current level nothing happens.
bool applySurvivalWaveAdvance();
