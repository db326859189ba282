// The level controller's start: the player at the level's marker and the level's zombies created.
#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/level/level_control.h"
#include "game/level/mode_selection_manager.h"
#include "game/level/played_entry.h"
#include "game/waves/survival_waves.h"
#include "game/zombie/zedra_zombie_state_manager.h"

namespace {
// The candidate points a zombie may take: the first three of its list.
constexpr int kCandidatePoints = 3;
}  // namespace

void LevelControl::onStart() {
    // The screen is kept awake by the platform layer (SDL leaves the screen saver off while the window is
    // open), so there is nothing to ask for here.
    startedLevelNum_ = currentLevelNum;
    createLevelZombies();
    isInGamePlayState = true;
}

void LevelControl::createLevelZombies() {
    const int level = currentLevelNum;
    const PlayedEntry played = currentPlayedEntry(*this);
    // Survival past the table's end starts at the marker of the entry it repeats.
    const int markerIndex = played.mission ? played.entryIndex : level - 1;
    if (markerIndex < 0 || markerIndex >= int(lvlPositions.size())) return;  // no such level: nothing moves

    const ob::Transform* marker = lvlPositions[std::size_t(markerIndex)].get();
    ob::GameObject* player = Player.get();
    if (!player) player = ob::Engine::current().findWithTag("Player");
    if (player && marker)
        player->transform().setLocalPosition(marker->position());
    else
        ob::log::warning("LevelControl: level ", level, " has no ", marker ? "player" : "start marker",
                         "; the player stays where the scene put it");

    if (!played.mission) {
        ob::log::warning("LevelControl: playerMissionInfo has no entry for level ", level);
        return;
    }
    if (ModeSelectionManager::currentMode == ModeSelectionManager::kSurvivalMode &&
        giveWaveToSpawner(*this, played, player ? &player->transform() : nullptr))
        return;
    createZombiesOf(played, level);
}

void LevelControl::createZombiesOf(const PlayedEntry& played, int levelNum) {
    const ZombiesDataManager* zombies = played.mission->myLevelZombiesObj.get();
    if (!zombies) {
        ob::log::warning("LevelControl: level ", levelNum, " has no zombie set");
        return;
    }
    ob::Engine& engine = ob::Engine::current();
    const glm::quat unrotated(1.0f, 0.0f, 0.0f, 0.0f);
    // Rounds past the table's end ask for more kills than the entry lists zombies: the extras cycle
    // through its templates.
    const std::size_t listed = zombies->noOfZombies.size();
    const int extra = std::max(0, played.numOfTotalZombies - played.mission->numOfTotalZombiesInMission);
    const std::size_t count = listed == 0 ? 0 : listed + std::size_t(extra);
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t j = n % listed;
        const ob::GameObject* zombie = zombies->noOfZombies[j].get();
        const std::size_t points =
            j < zombies->zombiesPos.size() ? zombies->zombiesPos[j].myLevelZombiesRandomPos.size() : 0;
        if (!zombie || points == 0) {
            ob::log::warning("LevelControl: level ", levelNum, " zombie ", j,
                             " skipped: ", zombie ? "no candidate positions" : "missing template");
            continue;
        }
        // Uniform over the first three points (fewer when the data holds fewer).
        const int r = ob::gameRandom().range(0, std::min<int>(kCandidatePoints, int(points)));
        ob::GameObject& copy =
            engine.instantiate(*zombie, zombies->zombiesPos[j].myLevelZombiesRandomPos[r], unrotated);
        if (auto* brain = copy.getComponent<ZedraZombieStateManager>()) toughen(*brain, played.healthScale);
    }
}
