/*
 * Finds targets for a zombie and pursues the chosen one. A timed routine gathers colliders in
 * range, keeps those inside the view cone and casts a ray to each: a clear view offers the target
 * to the chase record, a blocked one is reported to the state manager as a last known position.
 * The chase record weighs each offer against the current target's tag and sets the Chasing state.
 * Chase then steers the agent toward whatever was accepted. The records reach each other through
 * the state manager, which must be set before use.
 */
#include "game/zombie/zombie_sight.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/physics.h"
#include "game/zombie/zedra_zombie_state_manager.h"

namespace {
// Rays between a zombie and what it looks at run at chest height: at the pivots (the feet) they would
// graze the ground and every kerb.
constexpr float kEyeHeight = 1.5f;
// The layer named "Destination" holds waypoints and markers.
constexpr int kMarkerLayer = kDestinationLayer;
// Things on this layer can only become targets through their food tag; the ordinary path turns
// them down.
constexpr int kFoodLayer = 14;
}  // namespace

// --- sight ---

void ZombieSightBehaviour::CreateSensorTrigger() {
    ob::GameObject& self = _stateManager->gameObject();
    ob::GameObject& sensor = ob::Engine::current().createObject("Sensor Trigger", &self.transform());
    sensor.transform().setLocalPosition(glm::vec3(0.0f));
    sensor.transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    sensor.setLayer(kSensorLayer);
    auto& sphere = sensor.addComponent<ob::SphereCollider>();
    sphere.isTrigger = true;
    // Range is copied once. Changing it later alters the search radius but not this sphere.
    sphere.radius = Range;
}

ob::Routine ZombieSightBehaviour::searchRoutine() {
    // Room for a crowd's worth of finds, so a search allocates nothing.
    scratch_.reserve(64);
    visibleTargets.reserve(16);
    while (true) {
        // The wait comes first, so a new zombie searches only after one full interval. The time is
        // read again each round, so a changed interval applies from the next wait.
        co_await ob::seconds(SearchIterationTime);
        SearchVisibleTarget();
    }
}

void ZombieSightBehaviour::SearchVisibleTarget() {
    visibleTargets.clear();
    ZedraZombieStateManager& mgr = *_stateManager;
    ob::Transform& self = mgr.transform();
    const glm::vec3 at = self.position();
    scratch_.clear();
    // Triggers are included because a target may be one, as the last-known-position marker is. The
    // sight ray below ignores them, so a trigger volume does not block the view.
    ob::Physics::overlapSphere(at, Range, ob::LayerMask(targetMask), ob::QueryTriggers::Include, scratch_);
    for (ob::Collider* c : scratch_) {
        if (!c || mgr.currentZombieState == ZombieStates::Die) continue;
        ob::Transform& t = c->transform();
        const glm::vec3 to = t.position() - at;
        const float dist = glm::length(to);
        // A collider exactly at the zombie's pivot has no direction, and dividing by its distance
        // would spoil the angle test.
        if (dist <= 0.0f) continue;
        const glm::vec3 dir = to / dist;
        // Angle is the full cone, so 90 accepts targets less than 45 degrees off forward, and the
        // default of 0 accepts none.
        if (!(ob::angleBetween(self.forward(), dir) < Angle / 2.0f)) continue;
        const glm::vec3 eye = at + glm::vec3(0, kEyeHeight, 0);
        const glm::vec3 look = t.position() + glm::vec3(0, kEyeHeight, 0) - eye;
        const float lookDist = glm::length(look);
        if (lookDist > 0.0f && ob::Physics::raycast(eye, look / lookDist, lookDist,
                                                    ob::LayerMask(obstacleMask), ob::QueryTriggers::Ignore)) {
            mgr.SetLastPlayerPositionVector(&t);
        } else {
            visibleTargets.emplace_back(&t);
            // Each visible find is offered in turn, so the outcome comes from the arbitration and,
            // among equal priorities, from the order of the finds.
            mgr.chaseBehaviour.CanChaseThisTarget(&t);
        }
    }
    // Drops the raw collider pointers so that none outlives its object between searches; the
    // reserved capacity stays.
    scratch_.clear();
}

glm::vec3 ZombieSightBehaviour::DirFromAngle(float angle, bool isAngleGlobal) const {
    if (!_stateManager) return glm::vec3(0.0f);
    // A local angle is turned by the zombie's yaw: 30 degrees with a yaw of 90 gives the world
    // direction at 120.
    if (!isAngleGlobal) angle += _stateManager->transform().eulerAngles().y;
    return ob::directionFromYaw(angle);
}

glm::vec3 ZombieSightBehaviour::RandomNavmeshPoint(const glm::vec3& fromPos, float randomRange, int) const {
    // One navmesh serves every area, so the area mask has nothing to choose from.
    glm::vec3 out = fromPos;
    ob::NavWorld::of(ob::Engine::current()).randomPointAround(fromPos, randomRange, out);
    return out;
}

int ZombieSightBehaviour::priorityOf(const std::string& tag) const {
    int p = 0;
    for (const TargetsToDetect& t : targetsToDetect)
        if (t.targetTag == tag) p = t.targetDetectionPriority;
    return p;
}

// --- chase ---

void ZombieChaseTargetBehaviour::Initialize(ZedraZombieStateManager* mgr, ob::NavMeshAgent* agent,
                                            ob::Animator* animator) {
    _stateManager = mgr;
    _ZedraAgent = agent;
    _animator = animator;
    // Made without a parent, unlike the sensor, so the marker stays where it is put while the
    // zombie walks.
    ob::GameObject& marker = ob::Engine::current().createObject("Last Known Position");
    marker.setLayer(kMarkerLayer);
    marker.setTag("Destination");
    marker.addComponent<ob::SphereCollider>().isTrigger = true;
    marker.setActive(false);
    lastPlayerPosition = marker.transform();
}

void ZombieChaseTargetBehaviour::clear() {
    // An empty tag is what the arbitration reads as having no target, so it is cleared together
    // with the reference.
    currentChasingTargetTag.clear();
    targetPosition.reset();
}

void ZombieChaseTargetBehaviour::CanChaseThisTarget(ob::Transform* t) {
    if (!t) return;
    ZedraZombieStateManager& mgr = *_stateManager;
    ZombieEatingBehaviour& eat = mgr.eatingBehaviour;
    const std::string& tag = t->gameObject().tag();
    // Comparison is by tag, not by object: while one target is chased, another with the same tag
    // does not replace it, even if it is nearer.
    if (tag == currentChasingTargetTag) return;

    // Food is accepted only when available and while currentHunger is below Hunger: 40 against 50
    // passes, 50 against 50 does not. A refusal leaves the current target as it was.
    auto claimFood = [&](bool sayWhyNot) {
        auto* food = t->gameObject().getComponent<ZedraZombieFood>();
        if (!food || food->_availability == FoodAvailability::UnAvailable ||
            !(eat.currentHunger < eat.Hunger)) {
            if (sayWhyNot) ob::log::info("Food is Un Available");
            return;
        }
        ob::log::info("Started chasing FOOD");
        targetPosition = t;
        mgr.setState(ZombieStates::Chasing);
        currentChasingTargetTag = tag;
        eat.currentFoodSource = t;
        // Reserves the food, so other zombies that see it are refused.
        food->_availability = FoodAvailability::UnAvailable;
    };
    auto accept = [&] {
        if (t->gameObject().layer() == kFoodLayer) return;
        targetPosition = t;
        mgr.setState(ZombieStates::Chasing);
        currentChasingTargetTag = tag;
        // A new target that is not food ends a meal in progress.
        if (eat.isEating) eat.ExitEatBehaviour();
    };

    if (currentChasingTargetTag.empty()) {
        if (tag == eat.FoodTag)
            claimFood(false);
        else
            accept();
        return;
    }
    const int current = mgr.sightBehaviour.priorityOf(currentChasingTargetTag);
    const int offered = mgr.sightBehaviour.priorityOf(tag);
    // Only a strictly higher current priority holds: 3 against 1 refuses the offer, 2 against 2
    // switches. An unlisted tag counts as 0 and so loses to a listed one at the default of 1.
    if (current > offered) {
        ob::log::info("Can't chase : ", tag, " because of low priority then : ", currentChasingTargetTag);
        return;
    }
    if (tag == eat.FoodTag)
        claimFood(true);
    else
        accept();
}

void ZombieChaseTargetBehaviour::Chase() {
    ZedraZombieStateManager& mgr = *_stateManager;
    ob::NavMeshAgent* agent = _ZedraAgent.get();
    ob::Transform* target = targetPosition.get();
    if (!agent || !target || mgr.currentZombieState == ZombieStates::Hit ||
        mgr.currentZombieState == ZombieStates::Attacking)
        return;
    const glm::vec3 goal = target->position();
    // A destination given before the agent stood on a mesh (the first steps after a scene load) may
    // have been refused; asking again only then keeps a zombie from standing with no path for good.
    const bool refused = agent->pathStatus() == ob::NavMeshPathStatus::PathInvalid && !agent->pathPending();
    // Sets the destination only when the target has moved or the last request was refused, which
    // spares a new path request on each call for a target standing still.
    if (agent->destination() != goal || refused) agent->setDestination(goal);
    // Heading for the marker means the food is no longer the goal, so a food source still held is
    // given up through the eating record.
    if (target == lastPlayerPosition.get() && mgr.eatingBehaviour.currentFoodSource)
        mgr.eatingBehaviour.ExitEatBehaviour();
    agent->isStopped = false;
    ob::Animator* anim = _animator.get();
    // A turn already playing must finish before steering may start another, and a link crossing
    // runs its own animation. The destination above is still kept up to date in both cases.
    if ((anim && anim->getBool("ZombieIsTurning")) || mgr.offmeshBehaviour.isTraversing) return;
    // With the default threshold of 150, a direction 160 degrees off starts a turn on the spot if
    // turns are allowed, while 120 only eases the blend toward chaseAnimation.
    mgr.Locomotion.steer(mgr.transform(), anim, mgr.Locomotion.ChaseAngleThreshold, chaseAnimation);
}
