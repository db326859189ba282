#pragma once
// What dresses a death: pick-ups that pop out of the body, the disappear puff, a growing blood decal.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

class DropItems : public ob::Component {
public:
    std::vector<ob::Ref<ob::GameObject>> _DropItems;  ///< templates
    float dropRange = 3.0f;                           ///< metres

    /// Copies every template around the body at scale 0 now; they grow to full size after `delay` s.
    void Drop(float delay);
    static void registerType();

private:
    ob::Routine SpawnItems(float delay);
};

class EnemyEffectsManager : public ob::Component {
public:
    ob::Ref<ob::GameObject> disappearEffect;  ///< template

    /// A copy of disappearEffect at the zombie's position, unrotated.
    void InstantiateEffect();
    static void registerType();
};

/// Grows its object on x and z until either reaches its limit.
class BloodSpreadCS : public ob::Component {
public:
    float SpreadArea_X = 0.2f;
    float SpreadArea_Z = 0.2f;
    float Speed_x = 0.05f;  ///< per second
    float Speed_z = 0.05f;

    void onUpdate() override;
    static void registerType();
};
