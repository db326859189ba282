#pragma once
// The attack: a periodic search for what stands in reach (player, barricade, shooter), and the attack
// step that faces it, starts attack animations at a cadence and deals one hit per animation inside the
// damage window that the attack states' callback opens.
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/state_callback.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "game/level/level_control.h"

class ZedraZombieStateManager;
class Barricade;

struct ZombieAttackBehaviour {
    ob::Ref<ob::Component> Player;  ///< the player's controller, once seen
    ob::Ref<::Barricade> Barricade;
    ob::Ref<ob::Component> ShooterAI;
    float AttackDistance = 2.0f;        ///< metres
    float Angle = 0.0f;                 ///< degrees, full width of the attack cone
    float SearchIterationTime = 0.25f;  ///< seconds
    int targetMask = 9;                 ///< layers searched, bit i for layer i
    int obstacleMask = 10;              ///< layers that block an attack
    float AttackDelay = 1.0f;           ///< seconds from the end of one attack animation to the next
    int maxDamage = 10;                 ///< exclusive
    int minDamage = 5;                  ///< inclusive
    ZedraZombieStateManager* _stateManager = nullptr;
    ob::Ref<ob::Animator> _animator;
    ob::Ref<ob::NavMeshAgent> _ZedraAgent;
    bool hasAttacked = false;
    bool canAttack = false;
    bool isAttackingBarricades = false;
    std::vector<ob::Ref<ob::Transform>> visibleTargets;

    void Initialize(ZedraZombieStateManager* mgr, ob::NavMeshAgent* agent, ob::Animator* animator);
    ob::Routine searchRoutine();
    void SearchAttackTargets();
    void Attack();
    glm::vec3 DirFromAngle(float angle, bool isAngleGlobal) const;

private:
    LevelControl* LevelControlInstanceHandler();
    void dealHit();
    bool isAttacking = false;
    float _timer = 0.0f;
    ob::Ref<LevelControl> LevelControlInstance;
    float val = 0.0f;
    glm::vec3 barricadeAim_{0.0f};  ///< the point of the attacked barricade's reach nearest the zombie
    std::vector<ob::Collider*> scratch_;
};

/// On the controller's attack states: the damage window between two points of normalised time.
struct ZombieAttack : ob::StateCallback {
    float attackStartTime = 0.0f;
    float attackEndTime = 0.0f;
    ZombieAttackBehaviour* _attackBehaviour = nullptr;

    void onStateEnter(ob::Animator& a, const ob::AnimatorStateInfo& s, int layer) override;
    void onStateUpdate(ob::Animator& a, const ob::AnimatorStateInfo& s, int layer) override;
    void onStateExit(ob::Animator& a, const ob::AnimatorStateInfo& s, int layer) override;
};

/// A hazard area: zombies standing in it lose DamagePerSecond health at once and then once a second.
class AIDamageRegion : public ob::Component {
public:
    int DamagePerSecond = 2;

    void onCreate() override { _timer = 1.0f; }
    void onTriggerEnter(ob::Collider& other) override;
    void onTriggerStay(ob::Collider& other) override;
    static void registerType();

private:
    void hurt(ob::Collider& other);
    float _timer = 1.0f;
};
