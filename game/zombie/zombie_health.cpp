/*
 * Takes hits and plays out their results. onDamage lowers the health and leads to HitReaction, to
 * Die or to a ragdoll death; the hit states' callback raises the animator's "DisableMotion", which
 * ZombieGotHit polls to freeze the agent and time the cooldown. FadeOnDeath ends a fading body by
 * destroying its object. The sound part is driven by Tick, which times groans and measures the
 * ground walked for footsteps.
 */
#include "game/zombie/zombie_health.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/zombie/zedra_zombie_state_manager.h"

void ZedraZombieHealth::Initialize(ZedraZombieStateManager* mgr, ob::NavMeshAgent* agent,
                                   ob::Animator* animator) {
    _stateManager = mgr;
    _ZedraAgent = agent;
    _animator = animator;
    CurrentHealth = Health;
}

void ZedraZombieHealth::onDamage(int amt) {
    ZedraZombieStateManager& mgr = *_stateManager;
    // May go below zero: a head shot of 1000 on 100 health leaves -900. The head limit affects
    // just the trace text here.
    CurrentHealth -= amt;
    zombieTrace(mgr, "hit " + std::to_string(amt) + (amt >= kHeadShotDamage ? " head" : " body") +
                         " health " + std::to_string(CurrentHealth));
    if (Healthbar* bar = healthBar.get()) bar->startRoutine(bar->LerpSlider());
    if (CurrentHealth > 0) {
        HitReaction();
    } else if (_DeathType == DeathType::Ragdoll) {
        ob::Animator* anim = _animator.get();
        ob::Transform* chest = anim ? anim->getBoneTransform(ob::HumanBone::Chest) : nullptr;
        // The blast starts at the chest, or at the zombie's root without that bone. The push has
        // to follow, because PerformRagdollDeath is what releases the bodies from being kinematic.
        mgr.PerformRagdollDeath(500.0f, chest ? chest->position() : mgr.transform().position(), 10.0f);
        mgr.pushRagdoll(push_);
    } else {
        mgr.Die();
    }
    // The ragdoll death may have removed the state manager (deferred to the frame's end, so `mgr` and this
    // record are still whole here).
    mgr.ZombieSFX.playRandom(mgr.ZombieSFX._hurtSFX);
    if (mgr.eatingBehaviour.isEating) mgr.eatingBehaviour.ExitEatBehaviour();
}

// The push is stored for the length of this call and then cleared, so a later hit without one
// cannot reuse it.
void ZedraZombieHealth::onDamage(int amt, const HitPush& push) {
    push_ = push;
    onDamage(amt);
    push_ = {};
}

void ZedraZombieHealth::HitReaction() {
    if (ob::Animator* anim = _animator.get()) {
        anim->setTrigger("HitReaction");
        anim->setInteger("HitID", i);
    }
    if (lookAtCameraOnHit)
        if (ob::GameObject* cam = ob::Engine::current().findWithTag("MainCamera")) {
            ob::Transform& self = _stateManager->transform();
            glm::vec3 p = cam->transform().position();
            p.y = self.position().y;  // turn about up, not toward the camera's height
            // At the same spot there is no direction to look in, so the turn is skipped.
            if (p != self.position()) self.lookAt(p);
        }
    cooldown = false;
    // Cycles the reaction: with three available, `HitID` runs 1, 2, 3, 1.
    i = i >= hitReactionsAvailable ? 1 : i + 1;
}

void ZedraZombieHealth::ZombieGotHit() {
    ob::NavMeshAgent* agent = _ZedraAgent.get();
    ZedraZombieStateManager& mgr = *_stateManager;
    if (!agent || mgr.currentZombieState == ZombieStates::Die) return;
    ob::Animator* anim = _animator.get();
    DisableMotion = anim && anim->getBool("DisableMotion");
    if (DisableMotion) {
        agent->isStopped = true;
        mgr.Locomotion.easeWalk(anim, 0.0f, 5.0f);
        // Reset on each call while the hit state plays, so the cooldown in effect counts from that
        // state's end: about 0.85 s by default.
        _timer = 0.0f;
        cooldown = true;
    }
    if (_timer < _cooldownTimer && cooldown) {
        _timer += ob::gameTime().deltaTime;
    } else {
        _timer = 0.0f;
        cooldown = false;
    }
}

// The alpha is multiplied by the remaining share each frame, so it falls faster than a straight
// line. With 0.1 s frames and a 0.5 s fade it goes 1, 0.8, 0.48, 0.192, 0.038. A duration of zero
// skips the loop, and with it the division.
ob::Routine ZedraZombieHealth::FadeOnDeath() {
    co_await ob::seconds(fadeDelay);
    if (ob::Animator* anim = _animator.get()) anim->setEnabled(false);
    float elapsed = 0.0f;
    ob::Color c{1, 1, 1, 1};
    while (elapsed < fadeDuration) {
        c.a = c.a * (1.0f - elapsed / fadeDuration);
        for (const auto& r : allRenderers)
            if (ob::MeshRenderer* mr = r.get()) {
                ob::Material& m = mr->material();
                m.color.a = c.a;
            }
        elapsed += ob::gameTime().deltaTime;
        co_await ob::nextFrame();
    }
    ob::Engine::current().destroy(_stateManager->gameObject());
}

void ZedraZombieSFX::Initialize(ob::Transform& t) {
    static uint64_t nextVoice = 1;
    _Zedra = t;
    _source = &t.gameObject().addComponent<ob::AudioSource>();
    _source->playOnAwake = false;
    _source->spatialBlend = 1.0f;
    _source->minDistance = hearFullWithin;
    _source->maxDistance = hearFadeUntil;
    // Seeds count up per zombie, so two zombies do not share one sequence of draws.
    random_.seed(nextVoice++);
    // The first groan comes at a different moment for each zombie, so a crowd does not moan in chorus.
    untilGroan_ = random_.range(0.0f, groanDelayMax);
    // Starts at the present position; otherwise the first Tick would count the distance from the
    // world origin as walked.
    lastPosition_ = t.position();
    walked_ = 0.0f;
}

void ZedraZombieSFX::PlaySFX(ob::AudioClip* clip) {
    if (ob::AudioSource* s = _source.get()) s->playOneShot(clip);
}

void ZedraZombieSFX::playRandom(const std::vector<ob::Ref<ob::AudioClip>>& clips) {
    if (clips.empty()) return;
    // The upper bound has to be exclusive for the index to stay inside the list. This draws from
    // the game's shared random sequence, unlike `pick`.
    PlaySFX(clips[std::size_t(ob::gameRandom().range(0, int(clips.size())))].get());
}

ob::AudioClip* ZedraZombieSFX::pick(const std::vector<ob::Ref<ob::AudioClip>>& clips) {
    if (clips.empty()) return nullptr;
    return clips[std::size_t(random_.range(0, int(clips.size())))].get();
}

const std::vector<ob::Ref<ob::AudioClip>>& ZedraZombieSFX::stepsHere() const {
    const ob::Transform* t = _Zedra.get();
    return t ? stepsOn(_surfaceStepSFX, t->position(), _footstepSFX) : _footstepSFX;
}

void ZedraZombieSFX::Tick(float dt) {
    ob::Transform* t = _Zedra.get();
    if (!t) return;
    untilGroan_ -= dt;
    if (untilGroan_ <= 0.0f) {
        untilGroan_ = random_.range(groanDelayMin, groanDelayMax);
        PlaySFX(pick(_groanSFX));
    }
    const glm::vec3 at = t->position();
    // Height is left out, so falling or being lifted makes no steps.
    const glm::vec2 moved(at.x - lastPosition_.x, at.z - lastPosition_.z);
    lastPosition_ = at;
    walked_ += glm::length(moved);
    if (walked_ >= strideLength) {
        // Keeps the remainder so strides stay even: 0.75 m plus 0.1 m plays a step and leaves 0.05
        // m. A jump of 3 m plays one step, not three, and leaves 0.6 m.
        walked_ = std::fmod(walked_, strideLength);
        PlaySFX(pick(stepsHere()));
    }
}

void ToggleZombieMotion::onStateEnter(ob::Animator& a, const ob::AnimatorStateInfo&, int) {
    if (disableMotionWhileHit) a.setBool("DisableMotion", true);
}

void ToggleZombieMotion::onStateExit(ob::Animator& a, const ob::AnimatorStateInfo&, int) {
    // Cleared without asking `disableMotionWhileHit`, so switching that off during the state
    // cannot leave the zombie frozen.
    a.setBool("DisableMotion", false);
}
