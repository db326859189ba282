/*
 * Moves a zombie across an off-mesh link by writing its position frame by frame. TraverseOffmesh
 * first has the crossing prepared, which fixes both end points and picks the animator bool, height
 * curve and duration from the link's names and the configured areas. It then plays the crossing
 * and gives the link back to the agent. The chosen name, curve and duration stay in the record
 * afterwards and serve as defaults for later links. A separate component sets a zombie up as a
 * scripted figure.
 */
#include "game/zombie/zombie_offmesh.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/nav/off_mesh_link.h"
#include "engine/reflect/registry.h"
#include "game/events/lazy_instance.h"
#include "game/zombie/zedra_zombie_state_manager.h"

// Keys must be in ascending time order, as the first key at or after t ends the search. With keys
// (0, 0), (0.5, 1), (1, 0), t = 0.75 falls in the second span and gives 1 - 0.25 / 0.5 = 0.5. Two
// keys at one time make a step: t equal to that time takes the earlier height.
float OffmeshCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    if (t <= keys.front().x) return keys.front().y;
    for (std::size_t k = 1; k < keys.size(); ++k) {
        const glm::vec2& a = keys[k - 1];
        const glm::vec2& b = keys[k];
        if (t <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (t - a.x) / (b.x - a.x) : b.y;
    }
    return keys.back().y;
}

void ZombieOffMeshBehaviour::Initialize(ZedraZombieStateManager* mgr, ob::NavMeshAgent* agent,
                                        ob::Animator* animator) {
    _stateManager = mgr;
    _ZedraAgent = agent;
    _animator = animator;
}

GameEventsManager* ZombieOffMeshBehaviour::GameEventsManagerInstanceHandler() {
    return lazyInstance(GameEventsManagerInstance, &GameEventsManager::Instance);
}

ob::Routine ZombieOffMeshBehaviour::TraverseOffmesh() {
    if (!_ZedraAgent) co_await ob::nextFrame();
    isTraversing = true;
    // Has to come before the bool is set and the loop starts, since it chooses the name, curve and
    // duration used below.
    PrepareAIForOffmesh();
    ZedraZombieStateManager& mgr = *_stateManager;
    if (ob::trace::enabled()) zombieTrace(mgr, "offmesh start " + currentAnimatorBool);
    // A link without names plays no crossing animation.
    if (ob::Animator* a = _animator.get(); a && !currentAnimatorBool.empty())
        a->setBool(currentAnimatorBool, true);
    float elapsed = 0.0f;
    while (!(elapsed > currentTransitDuration)) {
        if (!_ZedraAgent) co_await ob::nextFrame();
        // A zero duration gives u = 1 at once, which puts the zombie at the end point on the first
        // pass and avoids dividing by zero.
        const float u = currentTransitDuration > 0.0f ? elapsed / currentTransitDuration : 1.0f;
        // Halfway through a 1.5 s crossing (elapsed 0.75) u is 0.5: the midpoint of the line,
        // lifted by the curve's height at 0.5.
        const glm::vec3 p = _startPos + (_endPos - _startPos) * std::clamp(u, 0.0f, 1.0f) +
                            glm::vec3(0, 1, 0) * currentOffmeshCurve.Evaluate(u);
        mgr.transform().setPosition(p);
        elapsed += ob::gameTime().deltaTime;
        co_await ob::nextFrame();
    }
    if (ob::NavMeshAgent* agent = _ZedraAgent.get()) agent->completeOffMeshLink();
    hasTraversed = false;
    // Clears the bool that was set at the start, so currentAnimatorBool must not change during a
    // crossing or the old bool would stay on.
    if (ob::Animator* a = _animator.get(); a && !currentAnimatorBool.empty())
        a->setBool(currentAnimatorBool, false);
    // Until this is cleared, Chase leaves the walk blend and turns alone.
    isTraversing = false;
    if (ob::trace::enabled()) zombieTrace(mgr, "offmesh end " + currentAnimatorBool);
}

void ZombieOffMeshBehaviour::PrepareAIForOffmesh() {
    ob::NavMeshAgent* agent = _ZedraAgent.get();
    _data = agent ? agent->currentOffMeshLinkData() : ob::OffMeshLinkData{};
    // Starts from where the zombie stands, not from the link's own start point, so the first frame
    // does not jump.
    _startPos = _stateManager->transform().position();
    // The agent's base offset raises the end point to pivot height. Both points must be set before
    // the link is identified, because the fallback duration uses their distance.
    _endPos = _data.endPos + glm::vec3(0, 1, 0) * (agent ? agent->baseOffset : 0.0f);
    hasTraversed = true;
    IdentifyOffmeshLink();
    if (GameEventsManager* events = GameEventsManagerInstanceHandler())
        if (GameEvent* e = events->EnemyOffmeshTraversed.get()) e->Raise();
}

// The nearer end of the link decides the name: 0.5 m from the start and 3 m from the end takes
// startBoolName. An exact tie, or a link without names or end transforms, leaves the previous name
// in place.
void ZombieOffMeshBehaviour::IdentifyOffmeshLink() {
    const glm::vec3 at = _stateManager->transform().position();
    if (ob::OffMeshLink* link = _data.offMeshLink.get()) {
        const auto* names = link->gameObject().getComponent<OffMeshLinkIdentifier>();
        const ob::Transform* start = link->startTransform.get();
        const ob::Transform* end = link->endTransform.get();
        if (names && start && end) {
            const float toStart = glm::distance(at, start->position());
            const float toEnd = glm::distance(at, end->position());
            if (toStart < toEnd)
                currentAnimatorBool = names->startBoolName;
            else if (toEnd < toStart)
                currentAnimatorBool = names->endBoolName;
        }
    }
    for (const OffmeshLinksAreas& area : OffMeshAreas) {
        if (area.AnimatorBool != currentAnimatorBool) continue;
        currentOffmeshCurve = area.offmeshCurve;
        currentTransitDuration = area.TransitDuration;
        hasCrossing_ = true;
        return;
    }
    if (hasCrossing_) return;  // an unlisted name keeps the last crossing's curve and duration
    // A first crossing with an unlisted name has nothing to keep: a flat line at the agent's speed, so the
    // zombie never sticks on the link.
    const ob::NavMeshAgent* agent = _ZedraAgent.get();
    // A 3 m link at speed 1.5 takes 2 s; a speed of 0.1 or less is replaced by 1.5 to keep the
    // time finite. hasCrossing_ stays false here, so the next unlisted link is timed by its own
    // length.
    const float speed = agent && agent->speed > 0.1f ? agent->speed : 1.5f;
    currentOffmeshCurve.keys.clear();
    currentTransitDuration = glm::distance(_startPos, _endPos) / speed;
}

// --- link names and the scripted figure ---

void OffMeshLinkIdentifier::registerType() {
    ob::registerComponent<OffMeshLinkIdentifier>("OffMeshLinkIdentifier")
        .field("startBoolName", &OffMeshLinkIdentifier::startBoolName)
        .field("endBoolName", &OffMeshLinkIdentifier::endBoolName);
}

// Prepares the patrol record with this figure's path, a 0.1 s wait and a walk-blend value of 10.
void ChangeZombieState::onCreate() {
    if (auto* z = gameObject().getComponent<ZedraZombieStateManager>()) {
        z->patrolBehaviour.PatrolPath = waypoints;
        z->patrolBehaviour.PatrolDelay = 0.1f;
        z->patrolBehaviour.PatrolAnimation = 10.0f;
    }
}

// Switches the state manager off and gives the animator this figure's controller, so the brain no
// longer drives the zombie.
void ChangeZombieState::onEnable() {
    if (auto* z = gameObject().getComponent<ZedraZombieStateManager>()) z->setEnabled(false);
    if (auto* a = gameObject().getComponent<ob::Animator>()) a->setController(anim.get());
}

void ChangeZombieState::registerType() {
    ob::registerComponent<ChangeZombieState>("ChangeZombieState")
        .field("anim", &ChangeZombieState::anim)
        .field("waypoints", &ChangeZombieState::waypoints);
}
