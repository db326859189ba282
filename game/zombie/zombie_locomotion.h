#pragma once
// Walking records of the zombie: the shared locomotion settings, idling, and patrolling a waypoint
// path; the walk-blend easing and the turn-on-the-spot rule that patrol and chase share; the waypoint
// path component and the turn states' callback.
#include <glm/glm.hpp>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/state_callback.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"

class ZedraZombieStateManager;

struct ZombieLocomotionBehaviour {
    ob::Ref<ob::NavMeshAgent> ZedraAgent;
    float walkAnimation = 0.0f;
    bool mirrorLocomotion = false;
    bool useTurnOnSpot = true;
    float PatrolAngleThreshold = 65.0f;  ///< degrees; strictly greater turns on the spot
    float ChaseAngleThreshold = 150.0f;  ///< degrees

    /// walkAnimation eased toward `target` by step × rate (at most all the way), written to "Vertical".
    void easeWalk(ob::Animator* animator, float target, float rate);
    /// The shared steering step: a turn on the spot when the desired direction is more than
    /// `threshold` degrees off (and turns are allowed), else the blend eased toward `blendTarget`.
    void steer(ob::Transform& self, ob::Animator* animator, float threshold, float blendTarget);
};

/// Signed angle from `fromVector` to `toVector` about `upVector`, degrees; positive to the right, 0 for a
/// zero `toVector`.
float GetAngle(const glm::vec3& fromVector, const glm::vec3& toVector, const glm::vec3& upVector);

struct ZombieIdleBehaviour {
    float idleTransitionDuration = 5.0f;  ///< easing rate toward standing
    float idleAnimation = 0.0f;           ///< the idle variant, written once

    ZedraZombieStateManager* _stateManager = nullptr;
    ob::Ref<ob::NavMeshAgent> _ZedraAgent;
    ob::Ref<ob::Animator> _animator;

    void Initialize(ZedraZombieStateManager* mgr, ob::NavMeshAgent* agent, ob::Animator* animator);
    void Idle();
};

/// An ordered list of waypoints. Its points become "Destination" triggers on layer 11 when it is made.
class WaypointsPath : public ob::Component {
public:
    std::vector<ob::Ref<ob::Transform>> waypoints;

    void onCreate() override;
    static void registerType();
};

struct ZombiePatrolBehaviour {
    ob::Ref<WaypointsPath> PatrolPath;
    float PatrolAnimation = 1.0f;  ///< "Vertical" while patrolling
    float PatrolDelay = 3.0f;      ///< seconds idle before patrolling and at each waypoint
    float PatrolSpeed = 1.5f;      ///< metres per second the agent walks while patrolling
    bool resetPath = false;
    int currentWaypoint = 0;
    int nextWaypoint = 0;

    ZedraZombieStateManager* _stateManager = nullptr;
    ob::Ref<ob::NavMeshAgent> _ZedraAgent;
    ob::Ref<ob::Animator> _animator;

    void Initialize(ZedraZombieStateManager* mgr, ob::NavMeshAgent* agent, ob::Animator* animator);
    void Patrol();
};

/// On the controller's turn states: entering clears "ZombieTurn" and holds "ZombieIsTurning".
struct ZombieTurnOnSpot : ob::StateCallback {
    void onStateEnter(ob::Animator& a, const ob::AnimatorStateInfo&, int) override;
    void onStateExit(ob::Animator& a, const ob::AnimatorStateInfo&, int) override;
};

/// The waypoint layer of the layer table ("Destination", 11).
inline constexpr int kDestinationLayer = 11;
