/*
 * Calls the registration function of each type the player's side uses, grouped as input, body and
 * camera, weapons and extras. It keeps no state and makes no checks; each type describes its own
 * fields, and this list only decides which are registered and in what order. A new component or
 * record in these groups needs its own call here.
 */
#include "game/player/register_player_types.h"

#include "game/extras/destructible.h"
#include "game/extras/inventory.h"
#include "game/extras/pickup.h"
#include "game/extras/powerups_manager.h"
#include "game/extras/throwables_handler.h"
#include "game/player/camera_controller.h"
#include "game/player/damage_indicator_timer.h"
#include "game/player/effect_pool.h"
#include "game/player/gc_ammo_manager.h"
#include "game/player/gc_player_dialogues_manager.h"
#include "game/player/gc_player_health_manager.h"
#include "game/player/gc_state_manager.h"
#include "game/player/iron_sight.h"
#include "game/player/minimap.h"
#include "game/player/player_controls_caller.h"
#include "game/player/projectiles_pooler.h"
#include "game/player/street_echo.h"
#include "game/player/touch_controls.h"
#include "game/player/vantor_fps_controller.h"
#include "game/player/weapon_handler.h"
#include "game/player/weapon_melee.h"
#include "game/player/weapon_procedural_vantor.h"
#include "game/player/weapon_shooter.h"

void registerPlayerTypes() {
    // Input.
    VantorFPSInputs::registerType();
    ButtonInput::registerType();
    JoystickInput::registerType();
    TouchCameraInput::registerType();
    CheckMobileControls::registerType();
    PlayerControlsCaller::registerType();

    // Body, health and camera.
    registerPlayerStates();
    Locomotion::registerType();
    // PlayerHealth has a DeathVantor field, so the inner record is registered before the one that
    // holds it. Keep that order when adding nested records.
    DeathVantor::registerType();
    PlayerHealth::registerType();
    VantorFPSController::registerType();
    gc_StateManager::registerType();
    gc_PlayerHealthManager::registerType();
    DamageIndicatorTimer::registerType();
    BobState::registerType();
    UniversalBob::registerType();
    CameraController::registerType();

    // Weapons.
    Shoot::registerType();
    // WeaponState has no call in this group: registerPlayerStates above registers it together with
    // PlayerStates.
    AddForceToRigidbodies::registerType();
    MuzzleFlash::registerType();
    hitInfo::registerType();
    BulletHits::registerType();
    RecoilSpring::registerType();
    WeaponSounds::registerType();
    StreetEcho::registerType();
    IronSight::registerType();
    ProceduralReload::registerType();
    ProceduralEquipSway::registerType();
    WeaponShooter::registerType();
    WeaponProceduralVantor::registerType();
    gc_AmmoManager::registerType();
    // Pool is the element type of the pooler's projectilePool list and so comes before it.
    Pool::registerType();
    ProjectilesPooler::registerType();
    // Registered apart from the pooler because it is a component of its own, found on the
    // projectile and not on the pool.
    WeaponProjectile::registerType();
    PooledEffect::registerType();
    WeaponClassification::registerType();
    WeaponHandler::registerType();
    MeleeAttackProperties::registerType();
    AttackAnimationClassification::registerType();
    MeleeAttackAnimationProperties::registerType();
    MeleeAttackFOVProperties::registerType();
    HitParticle::registerType();
    MeleeHitParticleFX::registerType();
    WeaponMelee::registerType();
    Minimap::registerType();
    // The element type of gc_Minimap's MinimapIcons list, so it precedes that class; Minimap above
    // uses neither.
    MinimapIcon::registerType();
    gc_Minimap::registerType();
    gc_PlayerDialoguesManager::registerType();

    // The controller package's extras the player reaches.
    Inventory::registerType();
    Powerup::registerType();
    PowerupsManager::registerType();
    Destructible::registerType();
    ThrowablesHandler::registerType();
    Grenade::registerType();
    Pickup::registerType();
}
