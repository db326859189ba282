#pragma once
// One level's part of the town. Zombies come from templates, which cannot name the town's patrol paths,
// so the area of the level being played hands each of them the path nearest to where it appeared.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/zombie/zombie_locomotion.h"

class LevelArea : public ob::Component {
public:
    /// The level played here, from 1.
    int levelNum = 0;
    /// The area's patrol paths. Scene data.
    std::vector<ob::Ref<WaypointsPath>> patrolPaths;

    /// When levelNum is the current level: every zombie without a patrol path gets the path with the
    /// waypoint nearest to it. Runs after the level controller's start (it comes later in the scene),
    /// so the level's zombies are there.
    void onStart() override;
    /// The path of patrolPaths with a waypoint nearest `position`; nullptr when none has waypoints.
    WaypointsPath* nearestPath(const glm::vec3& position) const;

    /// Describes the type's fields to the registry; called from registerGameTypes.
    static void registerType();
};
