/*
 * Moves the zombie while it idles or patrols, and turns its heading into animator parameters.
 * Patrol gives the agent its destinations and lets `steer` choose between a turn on the spot and
 * the walk blend; Idle stops the agent and eases that same blend to zero. The blend value lives in
 * the shared locomotion record, so a change of state continues from the current pace. The turn
 * states' callbacks answer `steer`: they take back its request and report when the turn is over.
 */
#include "game/zombie/zombie_locomotion.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "game/zombie/zedra_zombie_state_manager.h"

// The sign comes from the side on which `toVector` lies about `upVector`: with y up, from +z to +x
// is positive, from +z to -x negative. A zero `toVector`, as from an agent that wants no movement,
// gives 0.
float GetAngle(const glm::vec3& fromVector, const glm::vec3& toVector, const glm::vec3& upVector) {
    if (toVector == glm::vec3(0.0f)) return 0.0f;
    const float angle = ob::angleBetween(fromVector, toVector);
    return glm::dot(upVector, glm::cross(fromVector, toVector)) < 0.0f ? -angle : angle;
}

void ZombieLocomotionBehaviour::easeWalk(ob::Animator* animator, float target, float rate) {
    // Covers a share of the remaining gap: at rate 5 and 0.02 s frames that is a tenth, so 0
    // toward 1 gives 0.1, then 0.19. The cap at 1 keeps a long frame from overshooting.
    walkAnimation = ob::lerp(walkAnimation, target, std::min(1.0f, ob::gameTime().deltaTime * rate));
    if (animator) animator->setFloat("Vertical", walkAnimation);
}

void ZombieLocomotionBehaviour::steer(ob::Transform& self, ob::Animator* animator, float threshold,
                                      float blendTarget) {
    ob::NavMeshAgent* agent = ZedraAgent.get();
    const glm::vec3 desired = agent ? agent->desiredVelocity() : glm::vec3(0.0f);
    const float angle = GetAngle(self.forward(), desired, self.up());
    if (std::abs(angle) > threshold && useTurnOnSpot) {
        if (animator) animator->setInteger("ZombieTurn", angle > 0.0f ? 1 : -1);
        // The walk blend is left as it is while a turn is requested.
        return;
    }
    easeWalk(animator, blendTarget, 5.0f);
}

// --- idle ---

void ZombieIdleBehaviour::Initialize(ZedraZombieStateManager* mgr, ob::NavMeshAgent* agent,
                                     ob::Animator* animator) {
    _stateManager = mgr;
    _ZedraAgent = agent;
    _animator = animator;
    if (animator) animator->setFloat("idleAnimation", idleAnimation);
}

void ZombieIdleBehaviour::Idle() {
    ZedraZombieStateManager& mgr = *_stateManager;
    if (ob::NavMeshAgent* a = _ZedraAgent.get()) a->isStopped = true;
    ob::Animator* anim = _animator.get();
    // Passed as a rate, not as a length of time: a larger value stops the walk sooner.
    mgr.Locomotion.easeWalk(anim, 0.0f, idleTransitionDuration);
    if (anim) anim->applyRootMotion = false;
    mgr.chaseBehaviour.clear();
    if (mgr._globalDelayTimer < mgr.patrolBehaviour.PatrolDelay)
        mgr._globalDelayTimer += ob::gameTime().deltaTime;
}

// --- patrol ---

void WaypointsPath::onCreate() {
    gameObject().setLayer(kDestinationLayer);
    std::vector<ob::Transform*> all{&transform()};
    // The list grows while it is walked, which collects the whole hierarchy below the path. It has
    // to be indexed, as `push_back` may invalidate iterators.
    for (std::size_t k = 0; k < all.size(); ++k)
        for (ob::Transform* c : all[k]->children()) all.push_back(c);
    for (ob::Transform* t : all) {
        ob::GameObject& go = t->gameObject();
        go.setTag("Destination");
        go.setLayer(kDestinationLayer);
        go.addComponent<ob::SphereCollider>().isTrigger = true;
    }
    // The path object keeps its tag but not a trigger of its own.
    if (auto* own = gameObject().getComponent<ob::Collider>()) ob::Engine::current().destroy(*own);
}

void ZombiePatrolBehaviour::Initialize(ZedraZombieStateManager* mgr, ob::NavMeshAgent* agent,
                                       ob::Animator* animator) {
    _stateManager = mgr;
    _ZedraAgent = agent;
    _animator = animator;
}

void ZombiePatrolBehaviour::Patrol() {
    ZedraZombieStateManager& mgr = *_stateManager;
    WaypointsPath* path = PatrolPath.get();
    ob::NavMeshAgent* agent = _ZedraAgent.get();
    if (mgr.currentZombieState != ZombieStates::Patrolling || !path || path->waypoints.empty() || !agent)
        return;
    ob::Animator* anim = _animator.get();

    if (agent->hasPath()) {
        agent->isStopped = false;
        // While a turn state plays or an off-mesh link is crossed, steering would ask for another
        // turn or change the walk blend.
        const bool turning = anim && anim->getBool("ZombieIsTurning");
        if (!turning && !mgr.offmeshBehaviour.isTraversing)
            mgr.Locomotion.steer(mgr.transform(), anim, mgr.Locomotion.PatrolAngleThreshold, PatrolAnimation);
    }

    // A path that is incomplete or stale also counts as arrival, so a waypoint out of reach does
    // not hold up the round. `resetPath` forces a new destination and skips the standstill test
    // and the delay below.
    const bool arrived = agent->remainingDistance() <= agent->stoppingDistance ||
                         agent->pathStatus() != ob::NavMeshPathStatus::PathComplete || agent->isPathStale() ||
                         resetPath;
    if (!arrived) return;
    if (!resetPath) {
        if (agent->hasPath() && agent->velocity() != glm::vec3(0.0f)) return;
        if (mgr._globalDelayTimer < PatrolDelay) {
            mgr._globalDelayTimer += ob::gameTime().deltaTime;
            return;
        }
    }
    const int count = int(path->waypoints.size());
    currentWaypoint = nextWaypoint;
    if (nextWaypoint >= 0 && nextWaypoint < count)
        if (ob::Transform* w = path->waypoints[std::size_t(nextWaypoint)].get())
            agent->setDestination(w->position());
    resetPath = false;
    // Moves on even when the waypoint was empty, so the next round tries the following one. Three
    // waypoints run 0, 1, 2, 0, and an index past the end returns to 0.
    nextWaypoint = nextWaypoint >= count - 1 ? 0 : nextWaypoint + 1;
}

// --- turn states ---

void ZombieTurnOnSpot::onStateEnter(ob::Animator& a, const ob::AnimatorStateInfo&, int) {
    // Takes back the request from `steer`, so one request does not start a second turn; the flag
    // then keeps Patrol from steering until the state exits.
    a.setInteger("ZombieTurn", 0);
    a.setBool("ZombieIsTurning", true);
}

void ZombieTurnOnSpot::onStateExit(ob::Animator& a, const ob::AnimatorStateInfo&, int) {
    a.setBool("ZombieIsTurning", false);
}
