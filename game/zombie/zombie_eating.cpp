/*
 * Runs a zombie's belly as a cycle. DepleteHunger waits while the belly is full, then drains it
 * and sets `canEat`; Eat refills it a little per call until it is nearly full, and
 * ExitEatBehaviour sends the zombie back to patrolling and restarts the wait. `_timer`, `canEat`
 * and `isEating` carry the phase between the hunger routine and the eating calls. Initialize has
 * to run first, because the later steps use the manager it stores.
 */
#include "game/zombie/zombie_eating.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/reflect/registry.h"
#include "game/zombie/zedra_zombie_state_manager.h"

void ZedraZombieFood::onTriggerEnter(ob::Collider& other) {
    ob::GameObject& go = other.gameObject();
    if (_availability != FoodAvailability::UnAvailable) return;
    if (!go.compareTag("ZedraZombie") && !go.compareTag("headshot")) return;
    // The manager is searched for up the hierarchy, since the touching collider may sit on a child
    // such as the head. A later toucher replaces the earlier one.
    if (auto* z = go.getComponentInParent<ZedraZombieStateManager>()) _Zombie = z;
}

void ZedraZombieFood::registerType() {
    ob::registerEnum<FoodAvailability>(
        {{"Available", FoodAvailability::Available}, {"UnAvailable", FoodAvailability::UnAvailable}});
    ob::registerComponent<ZedraZombieFood>("ZedraZombieFood")
        .field("_availability", &ZedraZombieFood::_availability);
}

void ZombieEatingBehaviour::Initialize(ZedraZombieStateManager* mgr, ob::NavMeshAgent* agent,
                                       ob::Animator* animator) {
    _stateManager = mgr;
    _ZedraAgent = agent;
    _animator = animator;
    currentHunger = Hunger;
    // Remembers the configured setting, so that a meal switches head tracking back on only for a
    // zombie that had it.
    cacheHeadTrack = mgr->chaseBehaviour.useHeadTrack;
    const ob::GameObject* pfxTemplate = EatingPfx.get();
    if (!pfxTemplate) return;
    ob::Transform* head = animator ? animator->getBoneTransform(ob::HumanBone::Head) : nullptr;
    // Without a head bone the effect hangs on the zombie's own transform.
    ob::GameObject& copy = ob::Engine::current().instantiate(*pfxTemplate, head ? head : &mgr->transform());
    copy.transform().setLocalPosition(glm::vec3(0.0f));
    copy.transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    Pfx = copy.getComponent<ob::ParticleEffect>();
    if (ob::ParticleEffect* p = Pfx.get()) p->stop();
}

// With the defaults the belly stays full for 15 s, then loses 3 per second, so 100 reaches 1 after
// about 33 s and snaps to 0. Neither the wait nor the drain advances while the zombie eats.
ob::Routine ZombieEatingBehaviour::DepleteHunger() {
    while (true) {
        const float dt = ob::gameTime().deltaTime;
        if (!isEating) {
            if (_timer >= bellyFilledDuration) {
                const float next = currentHunger - depletionRate * dt;
                currentHunger = next > 1.0f ? next : 0.0f;
                canEat = true;
            } else {
                _timer += dt;
            }
        }
        currentHunger = std::clamp(currentHunger, 0.0f, Hunger);
        co_await ob::nextFrame();
    }
}

void ZombieEatingBehaviour::Eat() {
    if (currentHunger < Hunger && canEat) {
        StartEatBehaviour();
        // Ends the meal one unit early: with a `Hunger` of 100 it stops at 99, and
        // ExitEatBehaviour sets the full 100. An empty belly at 6 per second takes about 16.5 s.
        if (currentHunger >= Hunger - 1.0f) ExitEatBehaviour();
    }
    currentHunger = std::clamp(currentHunger, 0.0f, Hunger);
}

void ZombieEatingBehaviour::StartEatBehaviour() {
    currentHunger += replenishRate * ob::gameTime().deltaTime;
    isEating = true;
    ob::Animator* anim = _animator.get();
    if (anim) anim->setBool("Eating", true);
    if (ob::NavMeshAgent* a = _ZedraAgent.get()) a->isStopped = true;
    if (cacheHeadTrack) _stateManager->chaseBehaviour.useHeadTrack = false;
    ob::ParticleEffect* p = Pfx.get();
    // The `isStopped` test keeps the effect from being restarted on each call during the biting
    // loop.
    if (p && anim && anim->getCurrentAnimatorStateInfo(0).isName("Biting Loop") && p->isStopped()) p->play();
}

void ZombieEatingBehaviour::ExitEatBehaviour() {
    ZedraZombieStateManager& mgr = *_stateManager;
    if (ob::Animator* anim = _animator.get()) anim->setBool("Eating", false);
    currentHunger = Hunger;
    if (ob::NavMeshAgent* a = _ZedraAgent.get()) a->isStopped = false;
    // Both resets belong together: `canEat` stays false until DepleteHunger has counted the
    // full-belly time again.
    _timer = 0.0f;
    canEat = false;
    mgr.chaseBehaviour.clear();
    mgr.setState(ZombieStates::Patrolling);
    isEating = false;
    if (ob::Transform* food = currentFoodSource.get()) {
        // Releases the claim, so the food can be taken again.
        if (auto* f = food->gameObject().getComponent<ZedraZombieFood>())
            f->_availability = FoodAvailability::Available;
        currentFoodSource.reset();
    }
    if (cacheHeadTrack) mgr.chaseBehaviour.useHeadTrack = true;
    if (ob::ParticleEffect* p = Pfx.get()) p->stop();
    ob::log::info("Belly Full");
}
