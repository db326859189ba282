#pragma once
// One level's zombie set: which templates to create and where each may appear.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/asset_store.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

class ZombiesDataManager : public ob::Asset {
public:
    struct ZombiesPosData {
        /// World positions, metres. The level controller picks one of the first three, so data holds at
        /// least three.
        std::vector<glm::vec3> myLevelZombiesRandomPos;

        /// Describes the type's fields and operations to the registry; called from registerGameTypes.
        static void registerType();
    };

    /// Zombie templates.
    std::vector<ob::Ref<ob::GameObject>> noOfZombies;
    /// Parallel to noOfZombies: entry k lists the candidate positions of template k.
    std::vector<ZombiesPosData> zombiesPos;

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();
};
