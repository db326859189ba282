/*
 * Runs one zombie from its creation to the bookkeeping of its death. onCreate hands the behaviour
 * records their agent and animator, starts the sight, attack and hunger routines and puts the
 * ragdoll to rest. On a physics step the hits are handled first, then identifyState settles the
 * state and dispatch runs the behaviour that belongs to it. Searches and trigger contacts change
 * the state between steps, and here they do so through setState. A list of live zombies, filled in
 * onCreate and emptied in onDestroy, answers anyChasing for the whole level.
 */
#include "game/zombie/zedra_zombie_state_manager.h"

#include "engine/core/async_task.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/reflect/registry.h"
#include "game/events/lazy_instance.h"
#include "game/zombie/player_link.h"

namespace {

int nextTraceNumber = 1;

// Gives a new zombie the player as its first target. It holds a Ref rather than a pointer because
// the zombie may be destroyed during the 100 ms wait, in which case get() returns null and nothing
// happens.
ob::Task AfterGameStart(ob::Ref<ZedraZombieStateManager> self) {
    co_await ob::delayMs(100);
    ZedraZombieStateManager* z = self.get();
    if (!z || !LevelControl::isInGamePlayState) co_return;
    ob::GameObject* player = ob::Engine::current().findWithTag("Player");
    if (!player) co_return;
    z->chaseBehaviour.CanChaseThisTarget(&player->transform());
    z->sightBehaviour.visibleTargets.emplace_back(&player->transform());
}

}  // namespace

const char* zombieStateName(ZombieStates s) {
    switch (s) {
        case ZombieStates::Idle:
            return "Idle";
        case ZombieStates::Patrolling:
            return "Patrolling";
        case ZombieStates::Chasing:
            return "Chasing";
        case ZombieStates::Hit:
            return "Hit";
        case ZombieStates::Attacking:
            return "Attacking";
        case ZombieStates::Eating:
            return "Eating";
        case ZombieStates::Die:
            return "Die";
    }
    return "?";
}

void zombieTrace(const ZedraZombieStateManager& z, const std::string& what) {
    if (ob::trace::enabled()) ob::trace::emit("zombie " + z.traceName() + " " + what);
}

void ZedraZombieStateManager::setState(ZombieStates s) {
    // Die is final: an eating zombie killed mid-meal must not patrol again when its meal ends.
    if (s == currentZombieState || currentZombieState == ZombieStates::Die) return;
    currentZombieState = s;
    // The trace is tested here as well as in zombieTrace, so the text is not put together when
    // nobody reads it.
    if (ob::trace::enabled()) zombieTrace(*this, std::string("state ") + zombieStateName(s));
}

LevelControl* ZedraZombieStateManager::LevelControlInstanceHandler() {
    return lazyInstance(LevelControlInstance, &LevelControl::LevelControlInstance);
}
GamePlayEventsManager* ZedraZombieStateManager::GamePlayEventsManagerInstanceHandler() {
    return lazyInstance(GamePlayEventsManagerInstance, &GamePlayEventsManager::Instance);
}
GameEventsManager* ZedraZombieStateManager::GameEventsManagerInstanceHandler() {
    return lazyInstance(GameEventsManagerInstance, &GameEventsManager::Instance);
}

// Looked up anew on each call, not cached, so a helper added after onCreate counts from the next
// call. Destroyed components are passed over, and null means this is no wave zombie.
ob::Component* ZedraZombieStateManager::spawnHelper() const {
    // The survival wave spawner adds it; the zombie knows it by name only.
    for (const auto& c : gameObject().components())
        if (!c->life().destroyed && c->typeName() == "SpawnHelper") return c.get();
    return nullptr;
}

bool ZedraZombieStateManager::hasSpawnHelper() const { return spawnHelper() != nullptr; }

// Reads the helper's `Target` through reflection, since its class is not known here. If the
// helper, the field or the expected kind is missing, the old target stays; an empty reference in
// the field makes the target null.
void ZedraZombieStateManager::chaseSpawnTarget() {
    ob::Component* helper = spawnHelper();
    const ob::TypeDesc* t = helper ? ob::Registry::instance().typeOf(*helper) : nullptr;
    const ob::FieldDesc* f = t ? t->findField("Target") : nullptr;
    if (!f || f->kind != ob::FieldKind::TransformRef) return;
    // The address is worked out from the helper seen as the type that owns the field, when one is
    // given, because a field may be declared in a base class.
    auto* target = static_cast<ob::RefBase*>(f->address((f->ownerType ? f->ownerType : t)->self(helper)));
    chaseBehaviour.targetPosition = dynamic_cast<ob::Transform*>(target->object());
}

ob::Transform* ZedraZombieStateManager::headBone() {
    ob::Animator* anim = animator();
    return anim ? anim->getBoneTransform(ob::HumanBone::Head) : nullptr;
}

namespace {

// Every zombie made and not yet destroyed; grows only when one is made, so a frame reads it freely.
std::vector<ZedraZombieStateManager*>& liveZombies() {
    static std::vector<ZedraZombieStateManager*> list;
    return list;
}

}  // namespace

// Walks the live list and stops at the first match. Inactive zombies are in the list too, so the
// hierarchy test keeps a wave copy awaiting release from counting as a chaser.
bool ZedraZombieStateManager::anyChasing() {
    for (ZedraZombieStateManager* z : liveZombies())
        if (z->currentZombieState == ZombieStates::Chasing && z->gameObject().activeInHierarchy())
            return true;
    return false;
}

void ZedraZombieStateManager::onCreate() {
    // The list holds raw pointers: this entry is valid only because onDestroy erases it.
    liveZombies().push_back(this);
    traceName_ = gameObject().name() + "#" + std::to_string(nextTraceNumber++);
    // AIDamageRegion looks for this tag before it hurts anything, so a zombie without it would
    // walk through such a region unharmed.
    gameObject().setTag("ZedraZombie");
    ob::NavMeshAgent* agent = gameObject().getComponent<ob::NavMeshAgent>();
    Locomotion.ZedraAgent = agent;
    _animator = gameObject().getComponent<ob::Animator>();
    ob::Animator* anim = _animator.get();
    if (anim) anim->setBool("LocomotionMirror", Locomotion.mirrorLocomotion);

    idleBehaviour.Initialize(this, agent, anim);
    patrolBehaviour.Initialize(this, agent, anim);
    chaseBehaviour.Initialize(this, agent, anim);
    attackBehaviour.Initialize(this, agent, anim);
    eatingBehaviour.Initialize(this, agent, anim);
    offmeshBehaviour.Initialize(this, agent, anim);

    startRoutine(sightBehaviour.searchRoutine());
    // The sight record gets its owner directly rather than through an Initialize call, and gets it
    // before the sensor trigger is made.
    sightBehaviour._stateManager = this;
    sightBehaviour.CreateSensorTrigger();
    startRoutine(attackBehaviour.searchRoutine());

    ZombieHealthStats.Initialize(this, agent, anim);
    ZombieSFX.Initialize(transform());
    startRoutine(eatingBehaviour.DepleteHunger());
    // The whole horde may be crossing at once: room made as it spawns rather than at the first walls.
    if (ob::Engine* e = gameObject().engine())
        e->routines().keepReady(offmeshBehaviour.TraverseOffmesh(), liveZombies().size());
    // The routines were started just above, so an onEnable that follows finds the flag down and
    // does not start a second set.
    searchesStopped_ = false;
    if (hasSpawnHelper()) {  // a wave zombie: its spawner's target, an icon on the minimap
        chaseSpawnTarget();
        playerlink::attachMinimapIcon(transform());
    }

    // The ragdoll stays limp-free until death: kinematic bodies with their colliders off.
    std::vector<ob::Rigidbody*> bodies;
    gameObject().getComponentsInChildren<ob::Rigidbody>(bodies, true);
    for (ob::Rigidbody* rb : bodies) {
        // The zombie's own body, if it has one, is left as it is; only the bones below it are made
        // kinematic and kept for later.
        if (&rb->transform() == &transform()) continue;
        AllChildRBodies.emplace_back(rb);
        rb->isKinematic = true;
        if (auto* c = rb->gameObject().getComponent<ob::Collider>()) c->setEnabled(false);
    }
    // This list is not filtered as the bodies were: colliders on the zombie itself go in beside
    // those of the bones.
    std::vector<ob::Collider*> colliders;
    gameObject().getComponentsInChildren<ob::Collider>(colliders, true);
    for (ob::Collider* c : colliders) AllColliders.emplace_back(c);

    AfterGameStart(ob::Ref<ZedraZombieStateManager>(this));
}

// Starts the same three routines as onCreate, so a routine added there for deactivation to stop
// belongs here too. Call it only once the earlier ones have stopped, or the searches would run
// twice over.
void ZedraZombieStateManager::startSearches() {
    startRoutine(sightBehaviour.searchRoutine());
    startRoutine(attackBehaviour.searchRoutine());
    startRoutine(eatingBehaviour.DepleteHunger());
}

void ZedraZombieStateManager::onEnable() {
    // Enabling the component alone also leads here, but its routines are then still running; the
    // flag tells that case from a real reactivation.
    if (!searchesStopped_) return;
    searchesStopped_ = false;
    startSearches();
}

void ZedraZombieStateManager::onDisable() {
    // Only deactivating the object stops a component's routines; disabling the component keeps them.
    if (!gameObject().activeInHierarchy()) searchesStopped_ = true;
}

void ZedraZombieStateManager::onDestroy() {
    // Without this, anyChasing would follow a pointer to a destroyed zombie.
    std::erase(liveZombies(), this);
    // The marker is a top-level object of its own.
    if (ob::Transform* marker = chaseBehaviour.lastPlayerPosition.get())
        if (ob::Engine* e = ob::Engine::currentOrNull()) e->destroy(marker->gameObject());
}

// The order matters: a hit taken now can change the state or freeze the zombie before a behaviour
// is picked. While DisableMotion or cooldown holds, neither the choice nor the behaviour runs,
// though sounds and hits still do. A dead zombie skips all of it.
void ZedraZombieStateManager::onPhysicsStep() {
    if (currentZombieState == ZombieStates::Die) return;
    ZombieSFX.Tick(ob::Time::kFixedDeltaTime);
    ZombieHealthStats.ZombieGotHit();
    if (ZombieHealthStats.DisableMotion || ZombieHealthStats.cooldown) return;
    identifyState();
    dispatch();
}

// Chooses between idling, patrolling and hunting the spawner's target. Attacking and eating are
// left alone, as the code that runs them also ends them. Returning early does not skip the step:
// dispatch still runs the state already held.
void ZedraZombieStateManager::identifyState() {
    ob::NavMeshAgent* a = agent();
    if (!a || attackBehaviour.isAttackingBarricades || currentZombieState == ZombieStates::Attacking ||
        currentZombieState == ZombieStates::Eating)
        return;
    if (a->isOnOffMeshLink()) {
        TraverseOffMesh();
        return;
    }
    // During a crossing only a patrolling zombie is judged further. Otherwise a chase under way is
    // kept, so neither the timer nor the spawn helper interrupts it.
    if (offmeshBehaviour.isTraversing) {
        if (currentZombieState != ZombieStates::Patrolling) return;
    } else if (currentZombieState == ZombieStates::Chasing) {
        return;
    }
    // A wave zombie that has fallen out of its chase takes up its spawner's target again. One that
    // holds a barricade goes by the timer below instead.
    if (hasSpawnHelper() && !attackBehaviour.Barricade) {
        chaseSpawnTarget();
        setState(ZombieStates::Chasing);
        return;
    }
    // Equality changes nothing: with a PatrolDelay of 5, a timer of 4.9 gives Idle, 5.1 gives
    // Patrolling, and exactly 5 keeps the present state.
    if (_globalDelayTimer < patrolBehaviour.PatrolDelay)
        setState(ZombieStates::Idle);
    else if (_globalDelayTimer > patrolBehaviour.PatrolDelay)
        setState(ZombieStates::Patrolling);
}

void ZedraZombieStateManager::dispatch() {
    switch (currentZombieState) {
        case ZombieStates::Idle:
            idleBehaviour.Idle();
            break;
        case ZombieStates::Patrolling:
            patrolBehaviour.Patrol();
            break;
        case ZombieStates::Chasing:
            chaseBehaviour.Chase();
            break;
        case ZombieStates::Hit:
            break;
        case ZombieStates::Attacking:
            attackBehaviour.Attack();
            break;
        case ZombieStates::Eating:
            eatingBehaviour.Eat();
            break;
        case ZombieStates::Die:
            break;
    }
    // Outside the switch, so the gizmos are drawn for Hit and Die too, where no behaviour runs.
    drawGizmos.DrawAIGizmos(agent(), &sightBehaviour);
}

// Sets the agent's pace from the state. The clip's motion is consumed before the early returns, so
// it does not pile up during a pause or in other states; in those the speed keeps its last value.
void ZedraZombieStateManager::onRootMotion() {
    ob::Animator* anim = animator();
    ob::NavMeshAgent* a = agent();
    if (anim) anim->consumeRootMotion();  // the agent moves the zombie, not the clip
    if (LevelControl::GameStatusPause || !a) return;
    if (currentZombieState != ZombieStates::Patrolling && currentZombieState != ZombieStates::Chasing) return;
    // Almost stopped while the turn plays, so the zombie does not slide along its path as it
    // swings round.
    if (anim && anim->getBool("ZombieIsTurning")) {
        a->speed = 0.1f;
    } else {
        if (anim) anim->applyRootMotion = true;
        // Each type's pace is its template's: a runner outruns a walker, a crawler drags behind.
        a->speed = currentZombieState == ZombieStates::Chasing ? chaseBehaviour.chaseSpeed
                                                               : patrolBehaviour.PatrolSpeed;
    }
}

void ZedraZombieStateManager::onIKPass(int) {
    ob::Animator* anim = animator();
    ob::Transform* target = chaseBehaviour.targetPosition.get();
    if (!anim || !target || !chaseBehaviour.useHeadTrack) return;
    if (currentZombieState != ZombieStates::Chasing && currentZombieState != ZombieStates::Attacking) return;
    // One metre above the target's origin: for a target standing at height 0 the head aims at
    // height 1, not at the ground.
    anim->setLookAtPosition(target->position() + glm::vec3(0, 1, 0));
    anim->setLookAtWeight(1.0f);
}

void ZedraZombieStateManager::onTriggerEnter(ob::Collider& other) {
    if (attackBehaviour.isAttackingBarricades || hasSpawnHelper()) return;
    ob::GameObject& go = other.gameObject();
    if (go.compareTag("AwarenessTrigger")) {
        // A zombie already after the player or his awareness trigger keeps that target; another
        // contact does not replace it.
        const std::string& cur = chaseBehaviour.currentChasingTargetTag;
        if (cur == "Player" || cur == "AwarenessTrigger") return;
        chaseBehaviour.CanChaseThisTarget(&other.transform());
    }
    if (go.compareTag("Destination") && !eatingBehaviour.currentFoodSource) OnDestinationReached();
    // Compares the very transform, so touching some other food on the way does not start a meal.
    if (eatingBehaviour.currentFoodSource && &other.transform() == eatingBehaviour.currentFoodSource.get())
        setState(ZombieStates::Eating);
}

// Passes on whatever left; SetLastPlayerPositionVector sorts out what matters.
void ZedraZombieStateManager::onTriggerExit(ob::Collider& other) {
    SetLastPlayerPositionVector(&other.transform());
}

// Turns a lost chase into a walk to the place where the player was last met. It acts only if the
// thing that left is the player or his awareness trigger, and the zombie was chasing one of these.
void ZedraZombieStateManager::SetLastPlayerPositionVector(ob::Transform* p) {
    // A wave zombie hunts its spawner's target wherever he goes. Sent to where it lost him instead, it
    // would stand there for good (it ignores the marker's trigger) and its wave would never end.
    if (hasSpawnHelper()) return;
    ob::Transform* marker = chaseBehaviour.lastPlayerPosition.get();
    if (!marker || !p) return;
    const ob::GameObject& pg = p->gameObject();
    if (!pg.compareTag("Player") && !pg.compareTag("AwarenessTrigger")) return;
    const std::string& cur = chaseBehaviour.currentChasingTargetTag;
    if (cur != "Player" && cur != "AwarenessTrigger") return;
    // With the tag empty, onTriggerEnter may pick the player up again, and a second exit just
    // after this one leaves the marker where it is.
    chaseBehaviour.currentChasingTargetTag.clear();
    marker->setPosition(p->position());
    chaseBehaviour.targetPosition = marker;
    marker->gameObject().setActive(true);
}

// Ends a walk: the agent halts, the marker is put away and the idle wait starts from zero, so the
// zombie stands for PatrolDelay before it patrols with a fresh path.
void ZedraZombieStateManager::OnDestinationReached() {
    ob::log::info("Destination Reached");
    if (ob::NavMeshAgent* a = agent()) a->isStopped = true;
    _globalDelayTimer = 0.0f;
    if (ob::Transform* marker = chaseBehaviour.lastPlayerPosition.get())
        marker->gameObject().setActive(false);
    patrolBehaviour.resetPath = true;
    // identifyState leaves a chase alone, so without this step a zombie that reached the marker
    // would not return to its idle timer.
    setState(ZombieStates::Idle);
}

// identifyState calls this on the steps spent on a link; once hasTraversed is set, no further
// crossing is started.
void ZedraZombieStateManager::TraverseOffMesh() {
    if (offmeshBehaviour.hasTraversed) return;
    startRoutine(offmeshBehaviour.TraverseOffmesh());
}

void ZedraZombieStateManager::stopZombie() {
    if (ob::NavMeshAgent* a = agent()) a->isStopped = true;
}

void ZedraZombieStateManager::startZombie() {
    if (ob::NavMeshAgent* a = agent()) a->isStopped = false;
}

void ZedraZombieStateManager::UpdateDeathWork() {
    if (isDieEventRaised) return;
    // Set before the events are raised, so a listener that leads back here returns at once and
    // neither event is raised twice for one zombie.
    isDieEventRaised = true;
    if (GameEventsManager* screens = GameEventsManagerInstanceHandler())
        if (GameEvent* e = screens->ResponseComplete.get()) e->Raise();
    if (GamePlayEventsManager* play = GamePlayEventsManagerInstanceHandler())
        if (GameEvent* e = play->PlayerHide.get()) e->Raise();
}
