#pragma once
// The zombie's brain: owns its state and the behaviour records, picks the behaviour each physics step,
// reacts to trigger contacts (awareness sensor, destinations, food) and does the death bookkeeping.
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/events/game_events_manager.h"
#include "game/events/game_play_events_manager.h"
#include "game/level/level_control.h"
#include "game/player/zombie_target.h"
#include "game/zombie/draw_gizmos.h"
#include "game/zombie/enemy_effects.h"
#include "game/zombie/zombie_attack.h"
#include "game/zombie/zombie_eating.h"
#include "game/zombie/zombie_health.h"
#include "game/zombie/zombie_locomotion.h"
#include "game/zombie/zombie_offmesh.h"
#include "game/zombie/zombie_sight.h"
#include "game/zombie/zombie_states.h"

class ZedraZombieStateManager : public ob::Component, public ZombieTarget {
public:
    ZombieStates currentZombieState = ZombieStates::Idle;
    ZombieLocomotionBehaviour Locomotion;
    ZombieIdleBehaviour idleBehaviour;
    ZombiePatrolBehaviour patrolBehaviour;
    ZombieSightBehaviour sightBehaviour;
    ZombieChaseTargetBehaviour chaseBehaviour;
    ZombieAttackBehaviour attackBehaviour;
    ZombieEatingBehaviour eatingBehaviour;
    ZombieOffMeshBehaviour offmeshBehaviour;
    DrawGizmos drawGizmos;
    ZedraZombieHealth ZombieHealthStats;
    ZedraZombieSFX ZombieSFX;

    /// Idle seconds counted toward patrolBehaviour.PatrolDelay.
    float _globalDelayTimer = 0.0f;
    /// Set by the first death; firearms pass over a zombie that has it.
    bool isZombieHitted = false;

    // Editor display flags; nothing reads them.
    bool locomotionToggle = false, idleToggle = false, patrolToggle = false, sightToggle = false,
         chaseToggle = false, attackToggle = false, healthToggle = false, zSFXToggle = false,
         gizmoToggle = false, eatingToggle = false, offmeshToggle = false;

    /// Writes the state; a change is a trace line "zombie <name> state <State>".
    void setState(ZombieStates s);

    void TraverseOffMesh();
    void SetLastPlayerPositionVector(ob::Transform* p);
    void OnDestinationReached();
    void Die();
    void PerformRagdollDeath(float force, glm::vec3 pos, float radius);
    /// The killing blow's push on a body that has just fallen as a ragdoll (nothing for no push).
    void pushRagdoll(const HitPush& push);
    void UpdateDeathWork();
    void stopZombie();
    void startZombie();
    void hasTraversedOffmeshMenu();

    ob::Animator* animator() const { return _animator.get(); }
    ob::NavMeshAgent* agent() const { return Locomotion.ZedraAgent.get(); }
    /// Object name + "#" + a number unique in the run: how the trace tells zombies apart.
    const std::string& traceName() const { return traceName_; }

    // --- what the player's shots, swings and blasts use ---
    void takeHit(int amount, const HitPush& push) override { ZombieHealthStats.onDamage(amount, push); }
    bool dying() const override { return isZombieHitted; }
    int healthLeft() const override { return ZombieHealthStats.CurrentHealth; }
    void ragdollDeath(const glm::vec3& blastCentre, float force, float radius) override {
        PerformRagdollDeath(force, blastCentre, radius);
    }
    ob::Transform* headBone() override;

    LevelControl* LevelControlInstanceHandler();
    GamePlayEventsManager* GamePlayEventsManagerInstanceHandler();
    GameEventsManager* GameEventsManagerInstanceHandler();

    void onCreate() override;
    /// A zombie made active again (a wave spawner releases its inactive copies) takes up its searches
    /// and hunger again: deactivation stopped them.
    void onEnable() override;
    void onDisable() override;
    void onPhysicsStep() override;
    void onRootMotion() override;
    void onIKPass(int layer) override;
    void onTriggerEnter(ob::Collider& other) override;
    void onTriggerExit(ob::Collider& other) override;
    void onDestroy() override;

    /// True while any living zombie of the running game is chasing something.
    static bool anyChasing();

    static void registerType();

private:
    void identifyState();
    void dispatch();
    void giveRenderersFader();
    bool hasSpawnHelper() const;
    ob::Component* spawnHelper() const;
    /// chaseBehaviour.targetPosition := the wave spawner helper's `Target`.
    void chaseSpawnTarget();
    /// The periodic sight and attack searches and the hunger routine.
    void startSearches();

    ob::Ref<ob::Animator> _animator;
    std::vector<ob::Ref<ob::Rigidbody>> AllChildRBodies;
    std::vector<ob::Ref<ob::Collider>> AllColliders;
    ob::Ref<LevelControl> LevelControlInstance;
    ob::Ref<GamePlayEventsManager> GamePlayEventsManagerInstance;
    ob::Ref<GameEventsManager> GameEventsManagerInstance;
    bool isonceCheckForTraversing = false;
    bool isDie = false;
    bool isDieEventRaised = false;
    bool searchesStopped_ = false;
    bool ragdollDeath_ = false;  // for the trace: which death the first one was
    std::string traceName_;
};

/// Writes "zombie <traceName> <what>" when the trace is on.
void zombieTrace(const ZedraZombieStateManager& z, const std::string& what);
