#pragma once
// Hunger and food: the eating record (a belly that empties after a while and fills while eating) and
// the food source component zombies claim.
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/particle_effect.h"

class ZedraZombieStateManager;

enum class FoodAvailability { Available = 0, UnAvailable = 1 };

class ZedraZombieFood : public ob::Component {
public:
    FoodAvailability _availability = FoodAvailability::Available;
    ob::Ref<ZedraZombieStateManager> _Zombie;

    void ToggleFoodAvailability(FoodAvailability a) { _availability = a; }
    /// A zombie body or head touching a claimed food becomes its eater.
    void onTriggerEnter(ob::Collider& other) override;
    static void registerType();
};

struct ZombieEatingBehaviour {
    std::string FoodTag = "Food";
    ob::Ref<ob::GameObject> EatingPfx;  ///< template of the eating effect, optional
    ob::Ref<ob::Transform> currentFoodSource;
    float Hunger = 100.0f;  ///< a full belly
    float currentHunger = 0.0f;
    float depletionRate = 3.0f;         ///< per second
    float replenishRate = 6.0f;         ///< per second
    float bellyFilledDuration = 15.0f;  ///< seconds full after creation or a meal
    float _timer = 0.0f;
    bool isEating = false;
    bool canEat = false;

    ZedraZombieStateManager* _stateManager = nullptr;
    ob::Ref<ob::NavMeshAgent> _ZedraAgent;
    ob::Ref<ob::Animator> _animator;
    ob::Ref<ob::ParticleEffect> Pfx;
    bool cacheHeadTrack = true;

    void Initialize(ZedraZombieStateManager* mgr, ob::NavMeshAgent* agent, ob::Animator* animator);
    /// The hunger routine, every frame while the zombie lives.
    ob::Routine DepleteHunger();
    void Eat();
    void StartEatBehaviour();
    void ExitEatBehaviour();
};
