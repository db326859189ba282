/*
 * Connects the agent component to its slot in the engine's NavWorld, where path, phase and crowd
 * state live. onEnable takes a slot and keeps only its id; the other calls resolve that id again
 * through bind and fall back to a neutral answer when nothing is bound. Planning and motion are
 * left to NavWorld::Impl.
 */
#include "engine/nav/nav_mesh_agent.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_world_impl.h"
#include "engine/reflect/registry.h"

namespace ob {

namespace {

// Valid only within the call that made it: the pointers are looked up afresh each time and not
// stored.
struct Bound {
    NavWorld::Impl* world = nullptr;
    AgentSlot* slot = nullptr;
    // Tests the slot alone, since bind can return a world whose slot lookup gave null.
    explicit operator bool() const { return slot != nullptr; }
};

// The agent's live slot, or nothing (disabled agent, no world, a world that went away).
Bound bind(const NavMeshAgent& a) {
    Engine* e = a.gameObject().engine();
    NavWorld* w = e ? NavWorld::find(*e) : nullptr;
    if (!w) return {};
    NavWorld::Impl& impl = navImplOf(*w);
    return {&impl, impl.slot(a.slotId())};
}

}  // namespace

void NavMeshAgent::onEnable() {
    if (Engine* e = gameObject().engine()) slot_.id = navImplOf(NavWorld::of(*e)).addAgent(*this);
}

void NavMeshAgent::onDisable() {
    // Must run before the id is cleared, because bind finds the slot by that id.
    if (Bound b = bind(*this)) b.world->removeAgent(slot_.id);
    slot_.id = {};
}

bool NavMeshAgent::setDestination(const glm::vec3& target) {
    Bound b = bind(*this);
    // The component goes along with the slot because planning reads its settings, such as
    // stoppingDistance.
    return b && b.world->setDestination(*b.slot, *this, target);
}

// A zero vector also stands for "no destination", so it can't be told from a target at the origin.
glm::vec3 NavMeshAgent::destination() const {
    Bound b = bind(*this);
    return b && b.slot->hasDestination ? b.slot->destination : glm::vec3(0.0f);
}

void NavMeshAgent::resetPath() {
    Bound b = bind(*this);
    if (!b) return;
    // clearPath does not touch this flag. On a link it drops the rest of the path but keeps phase
    // and link, so isOnOffMeshLink() stays true.
    b.slot->hasDestination = false;
    b.world->clearPath(*b.slot, NavMeshPathStatus::PathInvalid);
}

float NavMeshAgent::remainingDistance() const {
    Bound b = bind(*this);
    return b ? b.world->remainingDistance(*b.slot) : 0.0f;
}

bool NavMeshAgent::hasPath() const {
    Bound b = bind(*this);
    return b && b.slot->hasPath;
}

bool NavMeshAgent::pathPending() const {
    Bound b = bind(*this);
    // A chased target that drifted far sets planPending while the old path is still walked; the
    // hasPath test keeps that case from counting as pending.
    return b && b.slot->planPending && b.slot->hasDestination && !b.slot->hasPath;
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    Bound b = bind(*this);
    return b ? b.slot->status : NavMeshPathStatus::PathInvalid;
}

bool NavMeshAgent::isPathStale() const {
    Bound b = bind(*this);
    return b && b.slot->stale;
}

NavMeshPath NavMeshAgent::path() const {
    Bound b = bind(*this);
    return b ? b.world->path(*b.slot) : NavMeshPath{};
}

glm::vec3 NavMeshAgent::velocity() const {
    Bound b = bind(*this);
    const dtCrowdAgent* ag = b ? b.world->crowdAgent(*b.slot) : nullptr;
    return ag ? toVec(ag->vel) : glm::vec3(0.0f);
}

glm::vec3 NavMeshAgent::desiredVelocity() const {
    Bound b = bind(*this);
    const dtCrowdAgent* ag = b ? b.world->crowdAgent(*b.slot) : nullptr;
    // A non-null ag implies a bound slot, so the phase can be read after that test. On a link the
    // crowd's velocity is not reported as the agent's wish.
    if (!ag || b.slot->phase == AgentPhase::OnLink || b.slot->phase == AgentPhase::Traversing)
        return glm::vec3(0.0f);
    return toVec(ag->nvel);
}

bool NavMeshAgent::warp(const glm::vec3& position) {
    Bound b = bind(*this);
    return b && b.world->warp(*b.slot, *this, position);
}

bool NavMeshAgent::isOnNavMesh() const {
    Bound b = bind(*this);
    // Being on the mesh means having a crowd agent, so a slot that is not placed yet answers
    // false.
    return b && b.world->crowdAgent(*b.slot) != nullptr;
}

bool NavMeshAgent::isOnOffMeshLink() const {
    Bound b = bind(*this);
    return b && (b.slot->phase == AgentPhase::OnLink || b.slot->phase == AgentPhase::Traversing);
}

OffMeshLinkData NavMeshAgent::currentOffMeshLinkData() const {
    Bound b = bind(*this);
    return b ? b.world->linkData(*b.slot) : OffMeshLinkData{};
}

void NavMeshAgent::completeOffMeshLink() {
    if (Bound b = bind(*this)) b.world->completeLink(*b.slot, *this);
}

void NavMeshAgent::registerType() {
    registerComponent<NavMeshAgent>("NavMeshAgent")
        .field("speed", &NavMeshAgent::speed)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("baseOffset", &NavMeshAgent::baseOffset)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("isStopped", &NavMeshAgent::isStopped)
        .field("autoTraverseOffMeshLink", &NavMeshAgent::autoTraverseOffMeshLink)
        .field("updatePosition", &NavMeshAgent::updatePosition)
        .field("updateRotation", &NavMeshAgent::updateRotation)
        .operation("ResetPath", &NavMeshAgent::resetPath)
        .operation("CompleteOffMeshLink", &NavMeshAgent::completeOffMeshLink);
}

}  // namespace ob
