#pragma once
// Scatters zombies already placed in the scene: each enabling moves every zombie to one of its first
// three candidate markers, drawn at random.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

/// The scene-side candidate markers of one zombie; at least three.
struct ZombiesPosData {
    std::vector<ob::Ref<ob::GameObject>> myLevelZombiesRandomPos;

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();
};

class RandomPosZombiesGenerator : public ob::Component {
public:
    /// Number of candidate markers a zombie is drawn from.
    static constexpr int kCandidates = 3;

    /// The zombies to place.
    std::vector<ob::Ref<ob::GameObject>> noOfZombies;
    /// Parallel to noOfZombies.
    std::vector<ZombiesPosData> zombiesPos;

    /// Moves each zombie to a random one of its markers (world position only; rotation kept).
    void onEnable() override;

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();
};
