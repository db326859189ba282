// The level controller's start: the player at the level's marker and the level's zombies created.
#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/prefs.h"
#include "game/level/level_control.h"
#include "game/level/pref_keys.h"

namespace {
// Every level starts with a full set of kits; none carry over (the player controller writes the same).
constexpr int kHealthKitsPerLevel = 5;
// The candidate points a zombie may take: the first three of its list.
constexpr int kCandidatePoints = 3;
}  // namespace

void LevelControl::onStart() {
    // The screen is kept awake by the platform layer (SDL leaves the screen saver off while the window is
    // open), so there is nothing to ask for here.
    ob::prefs::store().setInt(PrefKeys::kTotalHealthKits, kHealthKitsPerLevel);
    createLevelZombies();
    isInGamePlayState = true;
}

void LevelControl::createLevelZombies() {
    const int level = currentLevelNum;
    if (level < 1 || level > int(lvlPositions.size())) return;  // no such level: nothing moves or appears

    const ob::Transform* marker = lvlPositions[level - 1].get();
    ob::GameObject* player = Player.get();
    if (!player) player = ob::Engine::current().findWithTag("Player");
    if (player && marker)
        player->transform().setLocalPosition(marker->position());
    else
        ob::log::warning("LevelControl: level ", level, " has no ", marker ? "player" : "start marker",
                         "; the player stays where the scene put it");

    if (level > int(playerMissionInfo.size())) {
        ob::log::warning("LevelControl: playerMissionInfo has no entry for level ", level);
        return;
    }
    createZombiesOf(playerMissionInfo[level - 1], level);
}

void LevelControl::createZombiesOf(const MissionsData& mission, int levelNum) {
    const ZombiesDataManager* zombies = mission.myLevelZombiesObj.get();
    if (!zombies) {
        ob::log::warning("LevelControl: level ", levelNum, " has no zombie set");
        return;
    }
    ob::Engine& engine = ob::Engine::current();
    const glm::quat unrotated(1.0f, 0.0f, 0.0f, 0.0f);
    for (std::size_t j = 0; j < zombies->noOfZombies.size(); ++j) {
        const ob::GameObject* zombie = zombies->noOfZombies[j].get();
        const std::size_t points =
            j < zombies->zombiesPos.size() ? zombies->zombiesPos[j].myLevelZombiesRandomPos.size() : 0;
        if (!zombie || points == 0) {
            ob::log::warning("LevelControl: level ", levelNum, " zombie ", j, " skipped: ",
                             zombie ? "no candidate positions" : "missing template");
            continue;
        }
        // Uniform over the first three points (fewer when the data holds fewer).
        const int r = ob::gameRandom().range(0, std::min<int>(kCandidatePoints, int(points)));
        engine.instantiate(*zombie, zombies->zombiesPos[j].myLevelZombiesRandomPos[r], unrotated);
    }
}
