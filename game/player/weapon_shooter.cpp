/*
 * Runs a firearm from the trigger to the hit. A physics step adds to the shot timer and then,
 * unless the weapon is being raised or lowered, eases the recoil, fires if the trigger is held,
 * asks for the iron sight and last publishes the weapon state. Shoot spends a round and sets off
 * flash, casing, recoil, sound and echo before it casts a ray from the weapon camera or takes a
 * projectile from the pool. onStart must come first, as it finds the camera and the procedural
 * component and stores the rest pose. The reload and switch flags are only read here.
 */
#include "game/player/weapon_shooter.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/trace.h"
#include "engine/reflect/registry.h"
#include "game/extras/inventory.h"
#include "game/frontend/graphics_settings.h"
#include "game/player/camera_controller.h"
#include "game/player/gc_ammo_manager.h"
#include "game/player/gc_state_manager.h"
#include "game/player/projectiles_pooler.h"
#include "game/player/vantor_fps_controller.h"
#include "game/player/weapon_handler.h"
#include "game/player/weapon_procedural_vantor.h"

namespace {

const char* regionOf(const ob::RaycastHit& hit) {
    const ob::Collider* c = hit.collider.get();
    if (c && c->gameObject().compareTag("headshot")) return "head";
    const ob::GameObject* go = hit.gameObject.get();
    if (go && go->compareTag("ZedraZombie")) return "body";
    return "none";
}

}  // namespace

void WeaponShooter::onStart() {
    if (ob::Transform* parent = transform().parent())
        weaponCam = parent->gameObject().getComponentInParent<ob::Camera>();
    _wpv = gameObject().getComponent<WeaponProceduralVantor>();
    _weaponHandler = gameObject().getComponentInParent<WeaponHandler>();
    if (!weaponSoundProperties.source)
        weaponSoundProperties.source = &gameObject().addComponent<ob::AudioSource>();
    if (WeaponProceduralVantor* bob = _wpv.get()) {
        bob->_equipSway.equipSound = weaponSoundProperties.equipSound;
        // This is a plain pointer into this component, so it holds only as long as the component
        // lives; StartEquipSway plays the equip sound through it.
        bob->_equipSway.weaponSoundProperties = &weaponSoundProperties;
    }
    if (gc_StateManager* sensor = gc_StateManager::Instance.get())
        sensor->radiusWhileShooting = shooterProperties.HearRange;
    muzzleProperties.SpawnMuzzleFlash();
    recoilProperties.Initialize(transform(), this, _wpv.get());
    const ob::Camera* main = ob::Camera::main();
    ironSightProperties.Init(main ? main->fieldOfView : 60.0f, ob::Engine::current().time().timeScale(),
                             &transform());
    // Free to fire at once when it comes out.
    shooterProperties._timer = shooterProperties.fireRate > 0.0f ? 1.0f / shooterProperties.fireRate : 0.0f;
}

bool WeaponShooter::reloading() const {
    const WeaponProceduralVantor* bob = _wpv.get();
    return bob && bob->_weaponReload.currentlyReloading;
}

bool WeaponShooter::equipSwaying() const {
    const WeaponProceduralVantor* bob = _wpv.get();
    return bob && bob->_equipSway.isEquipSway;
}

void WeaponShooter::onPhysicsStep() {
    // Counted before the sway check, so the wait between shots also runs down while the weapon is
    // being raised.
    shooterProperties._timer += ob::Engine::current().time().deltaTime;
    // The sway writes the same transform, so easing the recoil now would pull against it; firing,
    // aiming and the state update wait as well.
    if (equipSwaying()) return;
    recoilProperties.returnToRot_Shooter();
    const VantorFPSController* player = VantorFPSController::Instance.get();
    if (!player) return;
    const VantorFPSInputs& in = player->Inputs;
    if (in.shootInput) Shoot();
    if (ironSightProperties.useIronsight && !LevelControl::isMissionCompOrFailed) {
        const gc_AmmoManager* ammo = gc_AmmoManager::Instance.get();
        // While busy the request below is false rather than withheld, so a weapon that is aiming
        // comes off the sight for a reload or a switch.
        const bool busy = ammo && (ammo->isReloading || ammo->isEquipping);
        requestIronSight(in.ironsightInput && !busy && !in.inventoryInput);
    }
    SetWeaponState();
}

void WeaponShooter::requestIronSight(bool aim) {
    // The flag array is indexed by aim as 0 or 1, and only a tween the same way blocks a request,
    // so letting go halfway can start the way back at once.
    if (ironSightProperties.wouldEndAtOnce(aim)) return;
    // The firearm asks every step; one tween each way is enough (the rest would move the same values).
    if (tweenRunning_[aim]) return;
    startRoutine(runTween(aim));
}

ob::Routine WeaponShooter::runTween(bool aim) {
    tweenRunning_[aim] = true;
    co_await ironSightProperties.tweenIronSight(aim);
    tweenRunning_[aim] = false;
}

// Unscaled time keeps the echoes at their own pace when the game's time scale changes.
void WeaponShooter::onUpdate() { echoProperties.tick(ob::Engine::current().time().unscaledDeltaTime); }

void WeaponShooter::onDisable() {
    // A tween cut short by the switch never reaches the line that clears its flag; left set, the
    // flag would block that direction from then on.
    tweenRunning_[0] = tweenRunning_[1] = false;
    echoProperties.clear();
}

void WeaponShooter::Shoot() {
    ::Shoot& s = shooterProperties;
    // At 10 shots per second the interval is 0.1 s, so a timer of 0.08 is refused. The rate is
    // read afresh each time because an animated recoil rewrites it.
    if (inventoryIsOpen() || reloading() || s._timer < 1.0f / s.fireRate) return;
    s.canShoot = s.currentAmmo > 0;
    if (!s.canShoot) {
        // The empty click, once per shot interval; the ammunition HUD starts the reload.
        s._timer = 0.0f;
        weaponSoundProperties.PlayAudio(weaponSoundProperties.emptySound.get(), false,
                                        transform().position());
        return;
    }
    gc_AmmoManager* ammo = gc_AmmoManager::Instance.get();
    // With a manager the count it returns replaces the local one; without it the weapon counts
    // down by itself.
    s.currentAmmo = ammo ? ammo->ReduceAmmo() : s.currentAmmo - 1;
    s._timer = 0.0f;
    muzzleProperties.PlayMuzzleFlash();
    muzzleProperties.EjectShell();
    WeaponRecoil();
    weaponSoundProperties.PlayAudio(weaponSoundProperties.fireSound.get(), true, transform().position());
    const ob::Camera* cam = weaponCam.get();
    echoProperties.onShot(cam ? cam->transform().position() : transform().position());
    if (ob::trace::enabled())  // the line is built only when someone reads it: no allocation per shot
        ob::trace::emit("weapon fire " + WeaponName + " ammo " + std::to_string(s.currentAmmo) + "/" +
                        std::to_string(s.totalAmmo));
    ShootWeapon();
}

void WeaponShooter::ShootWeapon() {
    // The leading :: is needed because the member of the same name hides the enum inside this
    // class.
    if (ShootingType == ::ShootingType::Raycast)
        ShootVIARaycast();
    else
        ShootVIAProjectile();
}

void WeaponShooter::ShootVIARaycast() {
    const ob::Camera* cam = weaponCam.get();
    if (!cam) return;
    ob::RaycastHit hit;
    // Solid colliders only: sensor spheres and markers are no targets.
    if (!ob::Physics::raycast(cam->transform().position(), cam->transform().forward(), hit,
                              shooterProperties.ShootRange, ob::LayerMask(shooterProperties.hitMask),
                              ob::QueryTriggers::Ignore))
        return;
    OnHit(hit);
    // Reached only when the ray struck something, so a miss does not shake the view.
    const ob::Camera* main = ob::Camera::main();
    CameraController* controller = main ? main->gameObject().getComponent<CameraController>() : nullptr;
    // The kick of the view is a feedback effect: the effects setting turns it off.
    if (controller && shooterProperties.shakeCamera && GraphicsSettings::feedbackEffectsOn())
        startRoutine(CameraController::ShakeCamera(controller, 1.0f / shooterProperties.fireRate,
                                                   shooterProperties.shakeAmount, 0.3f));
}

// The projectile is handed the force, this weapon's hit record and the weapon itself, so its hit
// is dealt with when it lands, not in this call.
void WeaponShooter::ShootVIAProjectile() {
    ProjectilesPooler* pooler = ProjectilesPooler::Instance.get();
    ob::Transform* muzzle = muzzleProperties.muzzleFlashLocation.get();
    if (!pooler || !muzzle) return;
    ob::GameObject* bullet =
        pooler->SpawnFromPool(shooterProperties.ProjectileName, muzzle->position(), muzzle->rotation());
    if (!bullet) return;
    if (auto* projectile = bullet->getComponent<WeaponProjectile>())
        projectile->Initialize(shooterProperties.ProjectileForce, bulletHitProperties, this);
}

void WeaponShooter::OnHit(const ob::RaycastHit& hit) {
    ob::Transform* t = hit.transform();
    if (!t) return;
    ob::GameObject& target = t->gameObject();
    if (ob::trace::enabled())
        ob::trace::emit("shot " + WeaponName + " hit " + target.name() + " " + target.tag() + " " +
                        regionOf(hit));
    bulletHitProperties.SpawnBulletHits(*t, hit.point, hit.normal);
    // A projectile's hit comes from the muzzle, a ray's from the camera: the push follows the shot's way.
    HitPush push;
    // A hit exactly at the camera has no direction, and normalising a zero vector would give NaN,
    // so the push then keeps its defaults. A camera at the origin and a hit at (0, 0, 10) give the
    // direction (0, 0, 1).
    if (const ob::Camera* cam = weaponCam.get(); cam && hit.point != cam->transform().position())
        push = {hit.point, glm::normalize(hit.point - cam->transform().position()),
                addForceProperties.deathPush};
    bulletHitProperties.GiveDamage(hit.collider.get(), *t, transform(), push);
    // This force follows the view and goes to whichever body was struck, while push is for a
    // zombie and travels through takeHit.
    if (ob::Rigidbody* body = hit.rigidbody.get(); body && addForceProperties.applyForce && weaponCam)
        body->addForce(weaponCam->transform().forward() * addForceProperties.forceAmount);
}

void WeaponShooter::WeaponRecoil() { recoilProperties.Recoil(); }

void WeaponShooter::SetWeaponState() {
    const VantorFPSController* player = VantorFPSController::Instance.get();
    // Firing here means the trigger is held, even between shots or on an empty magazine; a reload
    // is tested afterwards so that it overrides both other states.
    weaponState = player && player->Inputs.shootInput ? WeaponState::Firing : WeaponState::Idle;
    if (const gc_AmmoManager* ammo = gc_AmmoManager::Instance.get(); ammo && ammo->isReloading)
        weaponState = WeaponState::Reloading;
    if (gc_StateManager* sensor = gc_StateManager::Instance.get()) sensor->currentWeaponState = weaponState;
}

void WeaponShooter::registerType() {
    ob::registerEnum<::ShootingType>(
        {{"Raycast", ::ShootingType::Raycast}, {"Projectile", ::ShootingType::Projectile}});
    // WeaponType and AnimationType are not the type of a field listed below;
    // WeaponProceduralVantor and the recoil and reload records use them.
    ob::registerEnum<WeaponType>({{"Shooter", WeaponType::Shooter},
                                  {"Melee", WeaponType::Melee},
                                  {"Throwable", WeaponType::Throwable},
                                  {"ThrowableItem", WeaponType::ThrowableItem}});
    ob::registerEnum<AnimationType>(
        {{"Procedural", AnimationType::Procedural}, {"Animation", AnimationType::Animation}});
    using W = WeaponShooter;
    ob::registerComponent<W>("WeaponShooter")
        .field("WeaponName", &W::WeaponName)
        .field("ShootingType", &W::ShootingType)
        .field("shooterProperties", &W::shooterProperties)
        .field("addForceProperties", &W::addForceProperties)
        .field("muzzleProperties", &W::muzzleProperties)
        .field("bulletHitProperties", &W::bulletHitProperties)
        .field("recoilProperties", &W::recoilProperties)
        .field("weaponSoundProperties", &W::weaponSoundProperties)
        .field("echoProperties", &W::echoProperties)
        .field("ironSightProperties", &W::ironSightProperties);
}
