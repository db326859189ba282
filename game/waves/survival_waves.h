#pragma once
// Where the level table meets the wave spawner in survival mode. Each wave is one reload of the gameplay
// scene playing one table entry; when the scene holds a (disabled) WaveSpawner, the level controller's
// start hands it that entry as its only wave instead of placing the zombies itself. The spawner then
// releases them near the player after its start delay, a few per spawn point at a time, with its start
// and end sounds; the kill count against the entry's total still advances the wave (the wave screen).
#include "engine/core/transform.h"

class LevelControl;
class ZedraZombieStateManager;
struct PlayedEntry;

/// Gives the scene's first not yet started WaveSpawner one wave of `wave`: its templates, filled up to
/// its total; after any spawn points the scene lists, one at each template's candidate point nearest the
/// player (of the first three); the player as the target when none is set. Then enables it and, past
/// the table's end, toughens the wave's zombies once they are created. False, touching nothing, when
/// there is no such spawner or the load shows the menu.
bool giveWaveToSpawner(LevelControl& level, const PlayedEntry& wave, ob::Transform* player);

/// Health and current health × scale (rounded, at least 1). Nothing for a scale of 1.
void toughen(ZedraZombieStateManager& zombie, float scale);
