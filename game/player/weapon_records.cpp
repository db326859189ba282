/*
 * Carries out the parts of a shot: muzzle flash and casing, hit effects and damage, recoil, and
 * sound. WeaponShooter drives the records: SpawnMuzzleFlash and Initialize run once at its start,
 * then a shot plays the flash, throws a casing, kicks the weapon and plays the sound before a
 * ray's hit reaches SpawnBulletHits and GiveDamage. Recoil has two halves, a kick at the shot and
 * an easing back over later steps towards the rest pose that Initialize stored.
 */
#include "game/player/weapon_records.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/registry.h"
#include "engine/render/point_light.h"
#include "game/events/lazy_instance.h"
#include "game/extras/destructible.h"
#include "game/extras/powerups_manager.h"
#include "game/frontend/graphics_settings.h"
#include "game/player/effect_pool.h"
#include "game/player/vantor_fps_controller.h"
#include "game/player/weapon_procedural_vantor.h"
#include "game/player/weapon_shooter.h"
#include "game/player/zombie_target.h"
#include "game/screens/hit_marker.h"

namespace {
constexpr int kWeaponLayer = 10;  // "Weapon" in assets/layers.yaml: drawn by the weapon camera only
}  // namespace

void setLayerRecursively(ob::GameObject& object, int layer) {
    object.setLayer(layer);
    for (ob::Transform* child : object.transform().children())
        setLayerRecursively(child->gameObject(), layer);
}

// --- MuzzleFlash ---

void MuzzleFlash::SpawnMuzzleFlash() {
    const ob::GameObject* templ = muzzleFlash.get();
    ob::Transform* at = muzzleFlashLocation.get();
    // A flash that already exists ends the call as well, so a second call does not stack another
    // one at the muzzle.
    if (!templ || !at || flash) return;
    ob::GameObject& go = ob::Engine::current().instantiate(*templ, at);
    setLayerRecursively(go, kWeaponLayer);
    go.transform().setLocalPosition(glm::vec3(0.0f));
    go.transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    flash = go.getComponentInChildren<ob::ParticleEffect>();
}

void MuzzleFlash::PlayMuzzleFlash() {
    ob::ParticleEffect* f = flash.get();
    if (!f) return;
    f->play();
    if (auto* light = f->gameObject().getComponent<ob::PointLight>()) light->Flash();
}

void MuzzleFlash::EjectShell() {
    const ob::GameObject* templ = shellCasing.get();
    const ob::Transform* port = shellEjectLocation.get();
    if (!templ || !port) return;
    ob::GameObject& shell =
        spawnPooledEffect(*templ, port->position(), port->rotation(), nullptr, shellLifetime);
    // The velocities are set, not added, so a reused casing keeps none of its former motion. One
    // spread factor scales throw and spin together: a throw of about 2.02 becomes 1.6 to 2.4, and
    // the spin 9.6 to 14.4.
    if (auto* body = shell.getComponent<ob::Rigidbody>()) {
        const float spread = ob::gameRandom().range(0.8f, 1.2f);
        body->setVelocity((port->right() * 1.6f + port->up() * 1.2f - port->forward() * 0.3f) * spread);
        body->setAngularVelocity(port->forward() * 12.0f * spread);
    }
}

// --- hits ---

namespace {
// The marker's flash is a feedback effect, as blood is: the effects setting turns it off.
void showHitMarker(bool headShot) {
    if (GraphicsSettings::feedbackEffectsOn()) HitMarker::Show(headShot);
}
}  // namespace

void hitInfo::onHit(ob::Transform& t, const glm::vec3& point, const glm::vec3& normal) {
    const ob::GameObject* templ = hitParticle.get();
    // Without a template the clip is not played either, whereas the effects setting drops only the
    // effect and leaves the sound.
    if (!templ) return;
    // Blood, sparks and the stains they leave are feedback effects: the setting turns them off.
    if (GraphicsSettings::feedbackEffectsOn())
        spawnPooledEffect(*templ, point, ob::lookRotation(normal), &t, effectLifetime);
    if (!hitAudioClip.empty())
        ob::AudioSource::playClipAtPoint(
            hitAudioClip[ob::gameRandom().range(0, int(hitAudioClip.size()))].get(), point);
}

LevelControl* BulletHits::LevelControlInstanceHandler() {
    return lazyInstance(LevelControlInstance, &LevelControl::LevelControlInstance);
}

void BulletHits::SpawnBulletHits(ob::Transform& t, const glm::vec3& hitPoint, const glm::vec3& hitNormal) {
    for (hitInfo& h : hits)
        if (h.hitParticle && t.gameObject().compareTag(h.hitTag)) h.onHit(t, hitPoint, hitNormal);
}

int BulletHits::DamageMultiplier() const { return damageMultiplierBonus(); }

void BulletHits::GiveDamage(ob::Collider* c, ob::Transform& t, ob::Transform& /*shooter*/,
                            const HitPush& push) {
    int damage = ob::gameRandom().range(minDamage, maxDamage);
    // A multiplier of 0 means the power-up is off, so it is left out rather than multiplied in: a
    // roll of 4 stays 4, and with a multiplier of 2 it becomes 8.
    if (const int m = DamageMultiplier(); m != 0) damage *= m;
    ob::GameObject& target = t.gameObject();
    // The collider's tag makes it a head shot, but the hit goes to the zombie found from the
    // target, so both are needed; otherwise the shot is tried as a body hit.
    ZombieTarget* head = c && c->gameObject().compareTag("headshot") ? findZombieTarget(target) : nullptr;
    if (head) {
        // A zombie already dying ends the call here, before the marker and the level's kill
        // effect, so shooting a falling body earns nothing.
        if (ZombieTarget* z = findZombieTarget(c->gameObject()); z && z->dying()) return;
        head->takeHit(1000, push);
        showHitMarker(true);
        if (LevelControl* level = LevelControlInstanceHandler()) {
            // The flag first: the kill effect and the popup's reward belong to this head shot.
            LevelControl::isHeadshot = true;
            level->hitEffectFunc();
        }
    } else if (ZombieTarget* body = target.compareTag("ZedraZombie") ? zombieOn(target) : nullptr) {
        ZombieTarget* z = c ? findZombieTarget(c->gameObject()) : body;
        if (z && z->dying()) return;
        // Taken before the hit, because the reward hangs on this one hit carrying health from
        // above zero to zero or below.
        const bool wasAlive = body->healthLeft() > 0;
        body->takeHit(damage, push);
        showHitMarker(false);
        // Only the shot that kills pays: a dying zombie takes nothing more.
        if (LevelControl* level = LevelControlInstanceHandler(); level && wasAlive && body->healthLeft() <= 0)
            level->hitEffectFunc();
    }
    // These checks stand apart from the zombie branches and reuse the same rolled and multiplied
    // damage.
    if (target.compareTag("Player"))
        if (auto* player = target.getComponent<VantorFPSController>()) player->Health.OnDamage(damage);
    if (target.compareTag("Destructible"))
        if (Destructible* prop = target.getComponentInParent<Destructible>()) prop->OnDamage(damage);
}

// --- recoil ---

void RecoilSpring::Initialize(ob::Transform& weaponTransform, WeaponShooter* shooter,
                              WeaponProceduralVantor* wpm) {
    weapon = &weaponTransform;
    _shooter = shooter;
    _wpm = wpm;
    // The present pose becomes the rest pose that later kicks return to, so this must run while
    // the weapon is at rest, not halfway through a sway or a reload.
    defPos = weaponTransform.localPosition();
    defRot = weaponTransform.localEulerAngles();
    if (shooter) ironSightRot = shooter->ironSightProperties.tweenRotation;
}

void RecoilSpring::Recoil() {
    ob::Transform* w = weapon.get();
    if (!w) return;
    if (RecoilType == AnimationType::Procedural) {
        // The kick starts from the present pose, not from rest, so quick shots add up: with a
        // factor of 1, a weapon still at z = -0.4 goes to -1.4.
        const glm::vec3 p = w->localPosition();
        const glm::vec3 r = w->localEulerAngles();
        recoilPos = {p.x, p.y, p.z - recoilPositionFactor};
        recoilRot = {r.x - recoilRotationFactor, r.y, r.z};
        w->setLocalPosition(recoilPos);
        w->setLocalEulerAngles(recoilRot);
        // Only the position is brought back here; returnToRot_Shooter eases the rotation on later
        // steps.
        if (WeaponShooter* s = _shooter.get()) s->startRoutine(returnToPos(speed));
        return;
    }
    ob::WeaponAnimation* anim = RecoilAnimation.get();
    if (!anim) return;
    anim->setSpeed(FireRecoilAnimationName, AnimationSpeed);
    anim->crossFadeQueued(FireRecoilAnimationName, 0.05f, ob::QueueMode::PlayNow);
    // A clip of 0.2 s at speed 1 gives 1 / 0.2 = 5 shots per second, and at speed 2 it gives 10. A
    // length of 0 keeps the old rate and avoids the division.
    const float length = anim->length(FireRecoilAnimationName);
    // The fire rate follows the recoil clip.
    if (WeaponShooter* s = _shooter.get(); s && length > 0.0f)
        s->shooterProperties.fireRate = AnimationSpeed / length;
}

ob::Routine RecoilSpring::returnToPos(float duration) {
    ob::Engine& engine = ob::Engine::current();
    ob::Transform* w = weapon.get();
    if (!w) co_return;
    const glm::vec3 from = w->localPosition();
    for (float t = 0.0f; t < duration; t += engine.time().deltaTime) {
        // The weapon may have been destroyed during the wait, so the handle is resolved again
        // before it is used.
        if (!(w = weapon.get())) co_return;
        w->setLocalPosition(ob::lerp(from, defPos, t / duration));
        co_await ob::nextFrame();
    }
    if ((w = weapon.get())) w->setLocalPosition(defPos);
}

namespace {

// Each call closes a fraction 10 * dt of the remaining angle: at dt = 0.02 that is a fifth, so
// five calls leave about a third. The clamp stops a step longer than 0.1 s from overshooting.
void easeRotation(ob::Transform& w, const glm::vec3& targetEuler, float dt) {
    w.setLocalRotation(glm::slerp(w.localRotation(), ob::eulerToQuat(targetEuler), ob::clamp01(10.0f * dt)));
}

}  // namespace

void RecoilSpring::returnToRot_Shooter() {
    ob::Transform* w = weapon.get();
    WeaponShooter* s = _shooter.get();
    // The reload moves the same transform, so easing here would pull against its tilt. The state
    // read is the one SetWeaponState last stored.
    if (!w || !s || s->weaponState == WeaponState::Reloading) return;
    if (const WeaponProceduralVantor* wpm = _wpm.get(); wpm && wpm->DebugTransform) return;
    const float dt = ob::Engine::current().time().deltaTime;
    const VantorFPSController* player = VantorFPSController::Instance.get();
    // While aiming, the rotation is not eased to rest: a procedural weapon goes to the sight's
    // rotation and an animated one is left as it is.
    if (player && player->Inputs.ironsightInput) {
        if (RecoilType == AnimationType::Procedural) easeRotation(*w, ironSightRot, dt);
        return;
    }
    easeRotation(*w, defRot, dt);
}

void RecoilSpring::returnToRot_Melee() {
    ob::Transform* w = weapon.get();
    if (!w) return;
    if (const WeaponProceduralVantor* wpm = _wpm.get(); wpm && wpm->DebugTransform) return;
    easeRotation(*w, defRot, ob::Engine::current().time().deltaTime);
}

// --- sounds ---

void WeaponSounds::PlayAudio(ob::AudioClip* clip, bool causeVariation, const glm::vec3& pos) {
    if (!clip) return;
    ob::AudioSource* src = source.get();
    if (causeVariation && src) {
        // The clip plays at the pitch the source already has. With the defaults the field named
        // max is 0.2 and min is 1.2, so this argument order puts the lower bound first.
        src->playOneShot(clip);
        // The next shot's pitch.
        src->pitch = ob::gameRandom().range(maxPitchVariation, minPitchVariation);
        return;
    }
    ob::AudioSource::playClipAtPoint(clip, pos, 1.0f);
}

// --- registration ---

void Shoot::registerType() {
    // The ammunition counts, canShoot and _timer are left out, since they change during play.
    ob::registerRecord<::Shoot>("Shoot")
        .field("hitMask", &::Shoot::hitMask)
        .field("ShootRange", &::Shoot::ShootRange)
        .field("HearRange", &::Shoot::HearRange)
        .field("fireRate", &::Shoot::fireRate)
        .field("shakeCamera", &::Shoot::shakeCamera)
        .field("shakeAmount", &::Shoot::shakeAmount)
        .field("ProjectileName", &::Shoot::ProjectileName)
        .field("ProjectileForce", &::Shoot::ProjectileForce)
        .field("Spread", &::Shoot::Spread);
}

void AddForceToRigidbodies::registerType() {
    ob::registerRecord<AddForceToRigidbodies>("AddForceToRigidbodies")
        .field("applyForce", &AddForceToRigidbodies::applyForce)
        .field("forceAmount", &AddForceToRigidbodies::forceAmount)
        .field("deathPush", &AddForceToRigidbodies::deathPush);
}

void MuzzleFlash::registerType() {
    ob::registerRecord<MuzzleFlash>("MuzzleFlash")
        .field("muzzleFlash", &MuzzleFlash::muzzleFlash)
        .field("muzzleFlashLocation", &MuzzleFlash::muzzleFlashLocation)
        .field("shellCasing", &MuzzleFlash::shellCasing)
        .field("shellEjectLocation", &MuzzleFlash::shellEjectLocation)
        .field("shellLifetime", &MuzzleFlash::shellLifetime);
}

void hitInfo::registerType() {
    ob::registerRecord<hitInfo>("hitInfo")
        .field("hitTag", &hitInfo::hitTag)
        .field("hitParticle", &hitInfo::hitParticle)
        .field("hitAudioClip", &hitInfo::hitAudioClip)
        .field("effectLifetime", &hitInfo::effectLifetime);
}

void BulletHits::registerType() {
    ob::registerRecord<BulletHits>("BulletHits")
        .field("maxDamage", &BulletHits::maxDamage)
        .field("minDamage", &BulletHits::minDamage)
        .field("hits", &BulletHits::hits);
}

void RecoilSpring::registerType() {
    // The weapon, its helpers and the rest pose are left out, as Initialize fills them in.
    ob::registerRecord<RecoilSpring>("RecoilSpring")
        .field("RecoilType", &RecoilSpring::RecoilType)
        .field("recoilPositionFactor", &RecoilSpring::recoilPositionFactor)
        .field("recoilRotationFactor", &RecoilSpring::recoilRotationFactor)
        .field("speed", &RecoilSpring::speed)
        .field("RecoilAnimation", &RecoilSpring::RecoilAnimation)
        .field("FireRecoilAnimationName", &RecoilSpring::FireRecoilAnimationName)
        .field("AnimationSpeed", &RecoilSpring::AnimationSpeed);
}

void WeaponSounds::registerType() {
    // The audio source is left out; WeaponShooter::onStart adds one when none is set.
    ob::registerRecord<WeaponSounds>("WeaponSounds")
        .field("equipSound", &WeaponSounds::equipSound)
        .field("reloadSound", &WeaponSounds::reloadSound)
        .field("fireSound", &WeaponSounds::fireSound)
        .field("emptySound", &WeaponSounds::emptySound)
        .field("maxPitchVariation", &WeaponSounds::maxPitchVariation)
        .field("minPitchVariation", &WeaponSounds::minPitchVariation);
}
