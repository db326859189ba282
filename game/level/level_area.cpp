/*
 * Hands out patrol paths in a single pass at start, and only in the area whose number matches the
 * current level. A zombie created after that pass gets no path from here.
 */
#include "game/level/level_area.h"

#include <limits>

#include "engine/core/engine.h"
#include "engine/reflect/registry.h"
#include "game/level/level_control.h"
#include "game/zombie/zedra_zombie_state_manager.h"

void LevelArea::onStart() {
    if (levelNum != LevelControl::currentLevelNum) return;
    for (ZedraZombieStateManager* zombie :
         ob::Engine::current().findObjectsOfType<ZedraZombieStateManager>()) {
        ZombiePatrolBehaviour& patrol = zombie->patrolBehaviour;
        if (patrol.PatrolPath) continue;  // the template's own choice stands
        // A null result, from an area without usable waypoints, leaves the zombie's path unset.
        if (WaypointsPath* path = nearestPath(zombie->transform().position())) patrol.PatrolPath = path;
    }
}

WaypointsPath* LevelArea::nearestPath(const glm::vec3& position) const {
    WaypointsPath* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const ob::Ref<WaypointsPath>& path : patrolPaths) {
        if (!path) continue;
        for (const ob::Ref<ob::Transform>& point : path->waypoints) {
            if (!point) continue;
            const float d = glm::distance(point->position(), position);
            // Compares waypoints, not the lines between them: path A with points 12 and 7 away
            // beats path B with one 9 away. On a tie the earlier path stays.
            if (d < bestDistance) {
                bestDistance = d;
                best = path.get();
            }
        }
    }
    return best;
}

void LevelArea::registerType() {
    ob::registerComponent<LevelArea>("LevelArea")
        .field("levelNum", &LevelArea::levelNum)
        .field("patrolPaths", &LevelArea::patrolPaths);
}
