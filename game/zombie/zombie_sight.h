#pragma once
// Senses and pursuit: the sight record (a periodic cone search, the sensor sphere) and the chase record
// with its target arbitration by tag priority and the "Last Known Position" marker.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"

class ZedraZombieStateManager;

struct TargetsToDetect {
    std::string targetTag;
    int targetDetectionPriority = 1;  ///< higher is more important
};

/// The sensor sphere's layer.
inline constexpr int kSensorLayer = 12;

struct ZombieSightBehaviour {
    std::vector<TargetsToDetect> targetsToDetect;
    float Range = 10.0f;                ///< metres: the sensor sphere and the search radius
    float Angle = 0.0f;                 ///< degrees, full width of the view cone
    float SearchIterationTime = 0.25f;  ///< seconds between searches
    int targetMask = 0;                 ///< layers searched, bit i for layer i
    int obstacleMask = 0;               ///< layers that block sight
    std::vector<ob::Ref<ob::Transform>> visibleTargets;
    ZedraZombieStateManager* _stateManager = nullptr;

    /// The "Sensor Trigger" child: a sphere trigger of radius Range on layer 12.
    void CreateSensorTrigger();
    /// The search routine: SearchVisibleTarget every SearchIterationTime seconds of game time.
    ob::Routine searchRoutine();
    void SearchVisibleTarget();
    glm::vec3 DirFromAngle(float angle, bool isAngleGlobal) const;
    glm::vec3 RandomNavmeshPoint(const glm::vec3& fromPos, float randomRange, int layerMask) const;
    /// The priority listed for a tag (the last matching entry counts); 0 when unlisted.
    int priorityOf(const std::string& tag) const;

private:
    std::vector<ob::Collider*> scratch_;  // reused by every search
};

struct ZombieChaseTargetBehaviour {
    std::string currentChasingTargetTag;
    ob::Ref<ob::Transform> targetPosition;
    float chaseAnimation = 2.0f;  ///< "Vertical" while chasing
    float chaseSpeed = 1.5f;      ///< metres per second the agent runs while chasing
    bool useHeadTrack = true;
    ob::Ref<ob::Transform> lastPlayerPosition;

    ZedraZombieStateManager* _stateManager = nullptr;
    ob::Ref<ob::NavMeshAgent> _ZedraAgent;
    ob::Ref<ob::Animator> _animator;

    /// Stores the references and makes the inactive "Last Known Position" marker.
    void Initialize(ZedraZombieStateManager* mgr, ob::NavMeshAgent* agent, ob::Animator* animator);
    /// Target arbitration: whether `t` replaces the current target.
    void CanChaseThisTarget(ob::Transform* t);
    void Chase();
    /// currentChasingTargetTag := "", targetPosition := empty.
    void clear();
};
