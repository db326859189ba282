/*
 * Carries a melee swing from the fire input to the damage. Once startUp has finished, onUpdate
 * rebuilds the target list each frame, advances the cooldown and calls Attack when fire is held
 * and the cooldown allows it. Attack has a clip played, and Play records that clip's length and
 * damage moment and makes the length the new cooldown. PrepareForAttack then counts time over the
 * following frames and calls ApplyDamage, which works on the targets SearchAttackTargets listed
 * last. hasAttacked holds a swing to one damage pass until canWeAttack clears it.
 */
#include "game/player/weapon_melee.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/physics/physics.h"
#include "engine/reflect/registry.h"
#include "game/extras/destructible.h"
#include "game/frontend/graphics_settings.h"
#include "game/player/effect_pool.h"
#include "game/player/gc_ammo_manager.h"
#include "game/player/vantor_fps_controller.h"
#include "game/player/weapon_procedural_vantor.h"
#include "game/player/zombie_target.h"

namespace {

constexpr float kHitEffectLifetime = 1.0f;  // seconds, as a shot's hit effect

// The colliders of the last search; kept so a search allocates nothing once it has grown.
std::vector<ob::Collider*>& scratch() {
    // One list serves every melee weapon. SearchAttackTargets empties it before use and copies
    // what it keeps into visibleTargets, so no caller may hold on to its contents.
    static std::vector<ob::Collider*> v;
    return v;
}

}  // namespace

// --- records ---

void MeleeAttackProperties::Initialize() {
    // The timer starts full, so the first swing needs no cooldown.
    attackTimer = attackDelay;
    canAttack = true;
}

// Call it once a frame, since each call adds one frame's time. With a delay of 2.0 and frames of
// 0.5 seconds, four calls bring the timer from 0 to 2.0 while still refusing, and the fifth allows
// the swing. Inventory input returns before the timer moves, so it pauses the cooldown.
void MeleeAttackProperties::canWeAttack(bool inventoryInput, bool equipping) {
    if (inventoryInput) {
        canAttack = false;
        return;
    }
    if (attackTimer < attackDelay) {
        attackTimer += ob::Engine::current().time().deltaTime;
        canAttack = false;
    } else {
        canAttack = true;
        hasAttacked = false;
    }
    // Tested last, so equipping refuses the swing while the cooldown still runs on.
    if (equipping) canAttack = false;
}

void AttackAnimationClassification::PlayAttackSound(ob::Transform& t) const {
    if (ob::AudioClip* clip = attackSound.get())
        ob::AudioSource::playClipAtPoint(clip, t.position());
    else
        ob::log::info("No audio clip assigned for the animation", animationClip);
}

void MeleeAttackAnimationProperties::Initialize(WeaponMelee& wm) {
    _weapon = &wm;
    // Worked out once, at set-up. With no clips it is false and onUpdate does nothing at all for
    // this weapon.
    isAnimated = !_MeleeAnimations.empty();
}

void MeleeAttackAnimationProperties::PlayAttackAnimation() {
    const int n = int(_MeleeAnimations.size());
    if (n == 0) return;
    ob::WeaponAnimation* anim = _weaponAnimation.get();
    if (anim && lastPlayedAnimation >= 0 && lastPlayedAnimation < n &&
        anim->isPlaying(_MeleeAnimations[lastPlayedAnimation].animationClip))
        return;
    if (playRandom) {
        // The upper bound is excluded, so n clips give indices 0 to n - 1.
        lastPlayedAnimation = ob::gameRandom().range(0, n);
        Play(lastPlayedAnimation);
    } else if (lastPlayedAnimation < n - 1) {
        // In sequence mode the index is moved on after playing, so it names the clip to play next,
        // whereas in random mode it names the one just played. Three clips run 0, 1, 2 and then 0
        // again through the branch below.
        Play(lastPlayedAnimation);
        ++lastPlayedAnimation;
    } else {
        Play(lastPlayedAnimation);
        lastPlayedAnimation = 0;
    }
}

void MeleeAttackAnimationProperties::Play(int index) {
    if (index < 0 || index >= int(_MeleeAnimations.size())) return;
    const AttackAnimationClassification& entry = _MeleeAnimations[index];
    ob::WeaponAnimation* anim = _weaponAnimation.get();
    if (anim) anim->crossFadeQueued(entry.animationClip, 0.0f, ob::QueueMode::PlayNow);
    if (WeaponMelee* w = _weapon.get()) entry.PlayAttackSound(w->transform());
    // PrepareForAttack reads the start time and length set here, so Play has to run before that
    // routine starts.
    currentAttackStartTime = entry.attackStartTime;
    currentClipPlayed = entry.animationClip;
    currentClipLength = anim ? anim->length(entry.animationClip) : 0.0f;
    // Ties the cooldown to the clip: after a clip of 1.2 seconds the delay is 1.2, replacing the
    // configured attackDelay from the first swing on.
    if (WeaponMelee* w = _weapon.get()) w->_MeleeAttack.attackDelay = currentClipLength;
}

void MeleeAttackFOVProperties::Initialize(VantorFPSController* controller) {
    _controller = controller;
    _mainCamera = ob::Camera::main();
}

bool MeleeAttackFOVProperties::CheckAsTarget(const std::string& tag) const {
    return std::find(hitTags.begin(), hitTags.end(), tag) != hitTags.end();
}

// A local angle is turned by the player's yaw: with the player at 90 degrees, 17.5 becomes 107.5.
// Without a controller the result is the zero vector, not a direction.
glm::vec3 MeleeAttackFOVProperties::DirFromAngle(float angle, bool isAngleGlobal) const {
    const VantorFPSController* c = _controller.get();
    if (!c) return glm::vec3(0.0f);
    if (!isAngleGlobal) angle += c->transform().eulerAngles().y;
    return ob::directionFromYaw(angle);
}

void MeleeAttackFOVProperties::SearchAttackTargets() {
    const VantorFPSController* c = _controller.get();
    const ob::Camera* cam = _mainCamera ? _mainCamera.get() : (_mainCamera = ob::Camera::main()).get();
    // Emptied before the early return, so a missing player or camera leaves no old targets for
    // ApplyDamage.
    visibleTargets.clear();
    if (!c || !cam) return;
    const glm::vec3 origin = c->transform().position();
    std::vector<ob::Collider*>& found = scratch();
    found.clear();
    // Solid colliders only: a zombie's own sensor sphere is no target.
    ob::Physics::overlapSphere(origin, AttackDistance, ob::LayerMask(hitMask), ob::QueryTriggers::Ignore,
                               found);
    const glm::vec3 eye = cam->transform().position(), forward = cam->transform().forward();
    for (ob::Collider* col : found) {
        ob::Transform& t = col->transform();
        // Walls and props in reach are passed over; they do not end the search.
        if (!CheckAsTarget(t.gameObject().tag())) continue;
        // An object with several colliders turns up once for each; listing its transform once
        // keeps a swing from hurting it repeatedly.
        if (std::any_of(visibleTargets.begin(), visibleTargets.end(),
                        [&](const auto& r) { return r.get() == &t; }))
            continue;
        const glm::vec3 to = t.position() - origin;
        const float distance = glm::length(to);
        // A target exactly at the player's position has no direction, and dividing by 0 would
        // spoil the angle; using the view direction gives an angle of 0, which passes.
        const glm::vec3 dir = distance > 0.0f ? to / distance : forward;
        // Angle is the full opening, so half of it counts to each side: 35 degrees admits targets
        // less than 17.5 degrees off the view direction.
        if (ob::angleBetween(forward, dir) >= Angle * 0.5f) continue;
        // An obstacleMask of 0, the default, skips the clear-view test altogether.
        if (obstacleMask != 0 &&
            ob::Physics::raycast(eye, dir, distance, ob::LayerMask(obstacleMask), ob::QueryTriggers::Ignore))
            continue;
        visibleTargets.emplace_back(&t);
    }
}

void MeleeHitParticleFX::SpawnParticleAtTarget(ob::Transform& target, const std::string& tag) {
    // Blood and sparks are feedback effects, as a shot's are; pooled like a shot's, so a long fight
    // leaves no pile of spent effects on the zombie.
    if (!GraphicsSettings::feedbackEffectsOn()) return;
    // The loop goes on after a match, so two entries with the same tag both spawn. An entry
    // without a particle template is skipped.
    for (const HitParticle& p : ParticleFX) {
        const ob::GameObject* templ = p._particle.get();
        if (p.Tag != tag || !templ) continue;
        spawnPooledEffect(*templ, target.position(), target.rotation(), &target, kHitEffectLifetime);
    }
}

// --- WeaponMelee ---

void WeaponMelee::onEnable() {
    // Set-up runs again on each enabling until it has once completed; afterwards, bringing the
    // weapon out again keeps its state.
    if (!ready_) startRoutine(startUp());
}

ob::Routine WeaponMelee::startUp() {
    co_await ob::endOfFrame();
    _controller = VantorFPSController::Instance;
    _MeleeAttack.Initialize();
    _MeleeAttackRange.Initialize(_controller.get());
    _MeleeAnimations.Initialize(*this);
    recoilProperties.Initialize(transform(), nullptr, gameObject().getComponent<WeaponProceduralVantor>());
    // onUpdate waits for this flag, so it never works with a controller or records that have not
    // been filled in above.
    ready_ = true;
}

void WeaponMelee::onUpdate() {
    const VantorFPSController* player = _controller.get();
    if (!ready_ || !player || !_MeleeAnimations.isAnimated) return;
    // The search runs every frame, not just when fire is pressed, because the damage moment falls
    // some frames after the swing begins and needs a current list.
    _MeleeAttackRange.SearchAttackTargets();
    recoilProperties.returnToRot_Melee();
    const gc_AmmoManager* ammo = gc_AmmoManager::Instance.get();
    _MeleeAttack.canWeAttack(player->Inputs.inventoryInput, ammo && ammo->isEquipping);
    if (player->Inputs.shootInput && _MeleeAttack.canAttack) Attack();
}

// The timer restarts from 0 here and the clip is chosen before the routine starts, because the
// routine takes its timing from that clip.
void WeaponMelee::Attack() {
    _MeleeAttack.attackTimer = 0.0f;
    _MeleeAttack.canAttack = false;
    _MeleeAnimations.PlayAttackAnimation();
    startRoutine(PrepareForAttack());
}

ob::Routine WeaponMelee::PrepareForAttack() {
    ob::Engine& engine = ob::Engine::current();
    // Both times are copied, so a later Play cannot change the timing of a swing already under
    // way.
    const float length = _MeleeAnimations.currentClipLength;
    const float moment = _MeleeAnimations.currentAttackStartTime;
    // With a length of 1.0, a moment of 0.4 and frames of 0.25 seconds, damage falls at 0.5, the
    // first step past the moment. The moment must be below the length: a step at or beyond the
    // length is never run, and a length of 0 deals no damage.
    for (float et = 0.0f; et < length; et += engine.time().deltaTime) {
        if (et >= moment && !_MeleeAttack.hasAttacked) ApplyDamage();
        co_await ob::nextFrame();
    }
}

int WeaponMelee::rollDamage() const {
    const int lo = std::min(_MeleeAttack.minDamage, _MeleeAttack.maxDamage);
    const int hi = std::max(_MeleeAttack.minDamage, _MeleeAttack.maxDamage);
    // The upper bound is excluded, hence the + 1: damage limits of 5 and 15 call range(5, 16).
    return ob::gameRandom().range(lo, hi + 1);
}

HitPush WeaponMelee::swingPush(const ob::Transform& target) const {
    const ob::Camera* cam = _MeleeAttackRange._mainCamera.get();
    if (!cam) return {};
    // The blade lands on the view line at the target's range.
    const glm::vec3 eye = cam->transform().position(), forward = cam->transform().forward();
    // Projects the target onto the view line: one 3 metres ahead and 1 metre to the side gives a
    // point 3 metres straight ahead. The floor of 0 keeps the point from falling behind the
    // camera.
    const float reach = std::max(0.0f, glm::dot(target.position() - eye, forward));
    return {eye + forward * reach, forward, _MeleeAttack.deathPush};
}

void WeaponMelee::ApplyDamage() {
    // Set before any target is handled, so the routine's next step does not deal the damage again,
    // even when the list was empty.
    _MeleeAttack.hasAttacked = true;
    for (const ob::Ref<ob::Transform>& ref : _MeleeAttackRange.visibleTargets) {
        ob::Transform* t = ref.get();
        if (!t) continue;
        ob::GameObject& target = t->gameObject();
        // Rolled per target, so two targets of one swing may take different amounts.
        const int amount = rollDamage();
        const std::string& tag = target.tag();
        // The head tag changes the trace line and which effects match, not the amount passed on. A
        // tag listed in hitTags but handled by neither branch is found by the search and takes no
        // damage.
        if (tag == "ZedraZombie" || tag == "headshot") {
            ZombieTarget* zombie = zombieOn(target);
            if (!zombie) continue;
            zombie->takeHit(amount, swingPush(*t));
            if (ob::trace::enabled())
                ob::trace::emit("shot " + WeaponName + " hit " + target.name() + " " + tag + " " +
                                (tag == "headshot" ? "head" : "body"));
            // The effect goes to the head bone whichever part was listed, or to the listed
            // transform when there is no head bone.
            ob::Transform* head = zombie->headBone();
            _MeleeHitParticles.SpawnParticleAtTarget(head ? *head : *t, tag);
        } else if (tag == "Destructible") {
            if (Destructible* prop = target.getComponentInParent<Destructible>()) {
                if (ob::trace::enabled())
                    ob::trace::emit("shot " + WeaponName + " hit " + target.name() + " " + tag + " none");
                _MeleeHitParticles.SpawnParticleAtTarget(*t, tag);
                // Comes last, so the trace and the effect have read the target before the prop
                // reacts to the damage.
                prop->OnDamage(amount);
            }
        }
    }
}

void MeleeAttackProperties::registerType() {
    // The timer and the two flags are running state and are not registered.
    ob::registerRecord<MeleeAttackProperties>("MeleeAttackProperties")
        .field("maxDamage", &MeleeAttackProperties::maxDamage)
        .field("minDamage", &MeleeAttackProperties::minDamage)
        .field("deathPush", &MeleeAttackProperties::deathPush)
        .field("attackDelay", &MeleeAttackProperties::attackDelay);
}

void AttackAnimationClassification::registerType() {
    using A = AttackAnimationClassification;
    ob::registerRecord<A>("AttackAnimationClassification")
        .field("animationClip", &A::animationClip)
        .field("attackSound", &A::attackSound)
        .field("attackStartTime", &A::attackStartTime);
}

void MeleeAttackAnimationProperties::registerType() {
    using M = MeleeAttackAnimationProperties;
    ob::registerRecord<M>("MeleeAttackAnimationProperties")
        .field("_weaponAnimation", &M::_weaponAnimation)
        .field("playRandom", &M::playRandom)
        .field("_MeleeAnimations", &M::_MeleeAnimations);
}

void MeleeAttackFOVProperties::registerType() {
    using M = MeleeAttackFOVProperties;
    // If hitTags is left empty, CheckAsTarget refuses every object and the swing hurts nothing.
    ob::registerRecord<M>("MeleeAttackFOVProperties")
        .field("hitMask", &M::hitMask)
        .field("obstacleMask", &M::obstacleMask)
        .field("AttackDistance", &M::AttackDistance)
        .field("Angle", &M::Angle)
        .field("hitTags", &M::hitTags);
}

void HitParticle::registerType() {
    ob::registerRecord<HitParticle>("HitParticle")
        .field("Tag", &HitParticle::Tag)
        .field("_particle", &HitParticle::_particle);
}

void MeleeHitParticleFX::registerType() {
    ob::registerRecord<MeleeHitParticleFX>("MeleeHitParticleFX")
        .field("ParticleFX", &MeleeHitParticleFX::ParticleFX);
}

void WeaponMelee::registerType() {
    using W = WeaponMelee;
    // Weapon_ID and _controller are not registered: WeaponHandler sets the first and startUp the
    // second.
    ob::registerComponent<W>("WeaponMelee")
        .field("WeaponName", &W::WeaponName)
        .field("_MeleeAttack", &W::_MeleeAttack)
        .field("_MeleeAnimations", &W::_MeleeAnimations)
        .field("_MeleeAttackRange", &W::_MeleeAttackRange)
        .field("_MeleeHitParticles", &W::_MeleeHitParticles)
        .field("recoilProperties", &W::recoilProperties);
}
