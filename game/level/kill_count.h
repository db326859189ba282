#pragma once
// Counting a zombie's death toward the level: the zombie's death routine calls this once per zombie,
// on its first death.

/// noOfEnemiesKilled += 1; the level controller's kill label shows "<kills> / <level total>"; then in
/// mission mode, when the total of table entry currentLevelNum - 1 equals the count exactly, raises the
/// gameplay channel EnemyDie (once per mission: only the death that reaches the total); in survival
/// mode applies the survival wave advance; with any other mode nothing more. Without a level controller
/// only the count changes.
void countEnemyKill();
