#pragma once
// A firearm: when it may fire (rate, rounds, reload), the ray or projectile shot, what a hit does,
// recoil, muzzle flash and sounds. On a weapon object under the player camera; runs every physics step
// while the weapon is out.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/player/iron_sight.h"
#include "game/player/player_states.h"
#include "game/player/street_echo.h"
#include "game/player/weapon_records.h"

class WeaponHandler;

class WeaponShooter : public ob::Component {
public:
    std::string WeaponName = "Weapon 1";
    WeaponState weaponState = WeaponState::Idle;
    ::ShootingType ShootingType = ::ShootingType::Raycast;
    /// The camera among the weapon's parents; shots start at it, along its forward.
    ob::Ref<ob::Camera> weaponCam;
    ::Shoot shooterProperties;
    AddForceToRigidbodies addForceProperties;
    MuzzleFlash muzzleProperties;
    BulletHits bulletHitProperties;
    RecoilSpring recoilProperties;
    WeaponSounds weaponSoundProperties;
    /// The tail the walls round the shooter send back of each shot.
    StreetEcho echoProperties;
    IronSight ironSightProperties;
    ob::Ref<WeaponProceduralVantor> _wpv;
    int Weapon_ID = 0;
    ob::Ref<WeaponHandler> _weaponHandler;

    void onStart() override;
    void onPhysicsStep() override;
    /// Plays the echoes whose time has come.
    void onUpdate() override;
    void onDisable() override;

    void Shoot();
    void ShootWeapon();
    void ShootVIARaycast();
    void ShootVIAProjectile();
    void OnHit(const ob::RaycastHit& hit);
    void WeaponRecoil();
    void SetWeaponState();
    /// Starts the sight's tween toward `aim` unless it would end at once or one that way already runs.
    void requestIronSight(bool aim);

    static void registerType();

private:
    bool reloading() const;
    bool equipSwaying() const;
    ob::Routine runTween(bool aim);
    bool tweenRunning_[2] = {false, false};  // a tween back to the hip, one to the sight
};
