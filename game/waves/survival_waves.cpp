#include "game/waves/survival_waves.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "game/level/level_control.h"
#include "game/level/played_entry.h"
#include "game/screens/game_gui_assigner.h"
#include "game/waves/wave_spawner.h"
#include "game/zombie/zedra_zombie_state_manager.h"

namespace {

// The spawner creates its copies in its own start, the frame after it is enabled; this runs after that.
ob::Routine toughenWaveOnceCreated(ob::Ref<Zedra::WaveSpawner> spawner, float scale) {
    co_await ob::nextFrame();
    Zedra::WaveSpawner* s = spawner.get();
    if (!s) co_return;
    for (Zedra::Wave& wave : s->_Waves)
        for (const ob::Ref<ob::GameObject>& zombie : wave._myZombies)
            if (ob::GameObject* z = zombie.get())
                if (auto* brain = z->getComponent<ZedraZombieStateManager>()) toughen(*brain, scale);
}

// Of a zombie's candidate points (the first three, as the level controller draws them), the one nearest
// the player's start: the wave reaches him sooner.
glm::vec3 nearestCandidate(const std::vector<glm::vec3>& points, const ob::Transform* player) {
    glm::vec3 best = points.front();
    if (!player) return best;
    const glm::vec3 from = player->position();
    for (std::size_t k = 1; k < std::min<std::size_t>(3, points.size()); ++k)
        if (glm::distance(points[k], from) < glm::distance(best, from)) best = points[k];
    return best;
}

Zedra::WaveSpawner* unstartedSpawner() {
    for (Zedra::WaveSpawner* s : ob::Engine::current().findObjectsOfType<Zedra::WaveSpawner>())
        if (!s->life().started && !s->enabled()) return s;
    return nullptr;
}

}  // namespace

void toughen(ZedraZombieStateManager& zombie, float scale) {
    if (scale == 1.0f) return;
    ZedraZombieHealth& h = zombie.ZombieHealthStats;
    h.Health = std::max(1, int(std::lround(float(h.Health) * scale)));
    h.CurrentHealth = std::max(1, int(std::lround(float(h.CurrentHealth) * scale)));
}

bool giveWaveToSpawner(LevelControl& level, const PlayedEntry& wave, ob::Transform* player) {
    // A load that shows the menu (the first one, or the menu button's) plays no wave: its town stays
    // quiet, as in mission mode, instead of a wave hunting the player behind the menu.
    if (!GameGUI_Assigner::isLoadMenuFirstTime) return false;
    Zedra::WaveSpawner* spawner = unstartedSpawner();
    if (!spawner || !wave.mission) return false;
    const ZombiesDataManager* zombies = wave.mission->myLevelZombiesObj.get();

    Zedra::Wave w;
    w.NoOfZombies = wave.numOfTotalZombies;
    ob::Engine& engine = ob::Engine::current();
    for (std::size_t j = 0; zombies && j < zombies->noOfZombies.size(); ++j) {
        const ob::GameObject* type = zombies->noOfZombies[j].get();
        ZedraZombieStateManager* brain = type ? type->getComponent<ZedraZombieStateManager>() : nullptr;
        if (!brain) continue;
        w._ZombieTypes.emplace_back(brain);
        // The level's candidate points are where its zombies can walk from to the player.
        if (j >= zombies->zombiesPos.size() || zombies->zombiesPos[j].myLevelZombiesRandomPos.empty())
            continue;
        const glm::vec3 at = nearestCandidate(zombies->zombiesPos[j].myLevelZombiesRandomPos, player);
        bool known = false;
        for (const Zedra::WaveSpawnPoint& p : spawner->_SpawnPoints)
            known = known || (p.SpawnPoint && glm::distance(p.SpawnPoint->position(), at) < 0.01f);
        if (known) continue;
        ob::GameObject& point = engine.createObject("SpawnPoint " + std::to_string(j), &spawner->transform());
        point.transform().setPosition(at);
        Zedra::WaveSpawnPoint entry;
        entry.SpawnPoint = &point.transform();
        spawner->_SpawnPoints.push_back(entry);
    }
    spawner->_Waves.assign(1, std::move(w));
    if (!spawner->Target && player) spawner->Target = player;
    spawner->setEnabled(true);
    if (wave.healthScale != 1.0f) level.startRoutine(toughenWaveOnceCreated(spawner, wave.healthScale));
    return true;
}
