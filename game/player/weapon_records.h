#pragma once
// The plain records a firearm is made of (and the recoil record melee weapons share): how it shoots,
// what its hits do, its muzzle flash, recoil and sounds.
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/weapon_animation.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/render/particle_effect.h"
#include "game/level/level_control.h"
#include "game/player/zombie_target.h"

class WeaponShooter;
class WeaponProceduralVantor;

enum class ShootingType { Raycast = 0, Projectile = 1 };
enum class WeaponType { Shooter = 0, Melee = 1, Throwable = 2, ThrowableItem = 3 };
enum class AnimationType { Procedural = 0, Animation = 1 };

struct Shoot {
    /// Layer bits (bit n: layer n); int as scene data writes masks.
    int hitMask = 0;
    /// Metres.
    float ShootRange = 100.0f;
    /// The awareness sensor's radius while firing, metres.
    float HearRange = 20.0f;
    /// Shots per second.
    float fireRate = 10.0f;
    bool shakeCamera = true;
    float shakeAmount = 0.75f;
    int currentAmmo = 0;
    int ammoCapacity = 0;
    int totalAmmo = 0;
    bool canShoot = false;
    /// Seconds since the last shot.
    float _timer = 0.0f;
    std::string ProjectileName = "Bullet";
    float ProjectileForce = 100.0f;
    float Spread = 0.2f;
    static void registerType();
};

struct AddForceToRigidbodies {
    bool applyForce = true;
    float forceAmount = 10.0f;
    /// Newton-seconds a killing shot gives a zombie that falls as a ragdoll, along the shot at the point
    /// hit [Limit: >= 0].
    float deathPush = 220.0f;
    static void registerType();
};

struct MuzzleFlash {
    /// Particle-effect template.
    ob::Ref<ob::GameObject> muzzleFlash;
    ob::Ref<ob::Transform> muzzleFlashLocation;
    ob::Ref<ob::ParticleEffect> flash;
    /// A spent casing thrown out of the ejection port on every shot (a body template, pooled).
    ob::Ref<ob::GameObject> shellCasing;
    ob::Ref<ob::Transform> shellEjectLocation;
    /// Seconds a casing stays in the world.
    float shellLifetime = 1.5f;

    /// Makes the flash once, on the "Weapon" layer, at the muzzle point.
    void SpawnMuzzleFlash();
    void PlayMuzzleFlash();
    /// Throws a casing to the right and up from the ejection port, when the weapon has both.
    void EjectShell();
    static void registerType();
};

struct hitInfo {
    std::string hitTag;
    /// Effect template, taken from a pool.
    ob::Ref<ob::GameObject> hitParticle;
    std::vector<ob::Ref<ob::AudioClip>> hitAudioClip;
    /// Seconds the effect stays (a bullet hole stays longer than a spark).
    float effectLifetime = 1.0f;

    /// The effect at the point, looking along the normal, on `t`; one of the clips there.
    void onHit(ob::Transform& t, const glm::vec3& point, const glm::vec3& normal);
    static void registerType();
};

struct BulletHits {
    ob::Ref<LevelControl> LevelControlInstance;
    int maxDamage = 5;
    int minDamage = 1;
    std::vector<hitInfo> hits;

    LevelControl* LevelControlInstanceHandler();
    /// Every hit effect whose tag is the hit object's.
    void SpawnBulletHits(ob::Transform& t, const glm::vec3& hitPoint, const glm::vec3& hitNormal);
    /// A body shot's roll (a head shot kills) on a zombie, or the damage entry of the other targets; a
    /// zombie the shot kills as a ragdoll takes `push`.
    void GiveDamage(ob::Collider* c, ob::Transform& t, ob::Transform& shooter, const HitPush& push = {});
    /// The damage-multiplier power-up's amount while it is on, else 0.
    int DamageMultiplier() const;
    static void registerType();
};

struct RecoilSpring {
    AnimationType RecoilType = AnimationType::Animation;
    float recoilPositionFactor = 1.0f;
    float recoilRotationFactor = 1.0f;
    /// Seconds of the return to rest after a procedural kick.
    float speed = 2.0f;
    ob::Ref<ob::WeaponAnimation> RecoilAnimation;
    std::string FireRecoilAnimationName = "Fire";
    float AnimationSpeed = 1.0f;
    ob::Ref<ob::Transform> weapon;
    ob::Ref<WeaponShooter> _shooter;
    ob::Ref<WeaponProceduralVantor> _wpm;
    glm::vec3 defPos{0.0f};
    glm::vec3 defRot{0.0f};
    glm::vec3 ironSightRot{0.0f};
    glm::vec3 recoilPos{0.0f};
    glm::vec3 recoilRot{0.0f};

    void Initialize(ob::Transform& weaponTransform, WeaponShooter* shooter, WeaponProceduralVantor* wpm);
    /// Kicks the weapon (procedural) or plays the recoil clip (animation).
    void Recoil();
    ob::Routine returnToPos(float duration);
    /// Eases the weapon's rotation back to rest (or to the sight's, while aiming procedurally).
    void returnToRot_Shooter();
    void returnToRot_Melee();
    static void registerType();
};

struct WeaponSounds {
    ob::Ref<ob::AudioClip> equipSound;
    ob::Ref<ob::AudioClip> reloadSound;
    ob::Ref<ob::AudioClip> fireSound;
    /// Played when the trigger is pulled on an empty magazine.
    ob::Ref<ob::AudioClip> emptySound;
    ob::Ref<ob::AudioSource> source;
    float maxPitchVariation = 0.2f;
    float minPitchVariation = 1.2f;

    void PlayAudio(ob::AudioClip* clip, bool causeVariation, const glm::vec3& pos);
    static void registerType();
};

/// Puts the object and everything below it on the layer.
void setLayerRecursively(ob::GameObject& object, int layer);
