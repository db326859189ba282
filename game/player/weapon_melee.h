#pragma once
// A melee weapon (the Axe): while fire is held it swings, playing one of its attack clips with its
// sound, and at the clip's attack moment it hurts every target in a cone in front of the camera, within
// reach and in clear view.
#include <string>
#include <vector>

#include "engine/anim/weapon_animation.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/physics/physics_layers.h"
#include "engine/render/camera.h"
#include "game/player/weapon_records.h"
#include "game/player/zombie_target.h"

class VantorFPSController;
class WeaponMelee;

struct MeleeAttackProperties {
    int maxDamage = 15;
    int minDamage = 5;
    /// Newton-seconds a killing swing gives a zombie that falls as a ragdoll, along the view at the
    /// blade's point [Limit: >= 0].
    float deathPush = 240.0f;
    /// Seconds between swings; each played clip's length.
    float attackDelay = 2.0f;
    float attackTimer = 0.0f;
    bool canAttack = false;
    bool hasAttacked = false;

    void Initialize();
    void canWeAttack(bool inventoryInput, bool equipping);
    static void registerType();
};

struct AttackAnimationClassification {
    std::string animationClip;
    ob::Ref<ob::AudioClip> attackSound;
    /// Seconds into the clip at which damage is dealt.
    float attackStartTime = 0.0f;

    void PlayAttackSound(ob::Transform& t) const;
    static void registerType();
};

struct MeleeAttackAnimationProperties {
    ob::Ref<ob::WeaponAnimation> _weaponAnimation;
    bool playRandom = true;
    float currentClipLength = 0.0f;
    float currentAttackStartTime = 0.0f;
    std::string currentClipPlayed;
    std::vector<AttackAnimationClassification> _MeleeAnimations;
    bool isAnimated = false;
    int lastPlayedAnimation = 0;
    ob::Ref<WeaponMelee> _weapon;

    void Initialize(WeaponMelee& wm);
    void PlayAttackAnimation();
    void Play(int index);
    static void registerType();
};

struct MeleeAttackFOVProperties {
    /// Layer bits (bit n: layer n).
    int hitMask = int(ob::kDefaultRaycastLayers);
    int obstacleMask = 0;
    /// Metres.
    float AttackDistance = 3.0f;
    /// Degrees, the cone's full opening.
    float Angle = 35.0f;
    std::vector<std::string> hitTags;
    std::vector<ob::Ref<ob::Transform>> visibleTargets;
    ob::Ref<VantorFPSController> _controller;
    ob::Ref<ob::Camera> _mainCamera;

    void Initialize(VantorFPSController* controller);
    /// Lists the targets in reach now: the list is rebuilt on every search, so it always holds what is
    /// in the cone at the damage moment.
    void SearchAttackTargets();
    bool CheckAsTarget(const std::string& tag) const;
    glm::vec3 DirFromAngle(float angle, bool isAngleGlobal) const;
    static void registerType();
};

struct HitParticle {
    std::string Tag;
    ob::Ref<ob::GameObject> _particle;
    static void registerType();
};

struct MeleeHitParticleFX {
    std::vector<HitParticle> ParticleFX;
    void SpawnParticleAtTarget(ob::Transform& target, const std::string& tag);
    static void registerType();
};

class WeaponMelee : public ob::Component {
public:
    std::string WeaponName;
    int Weapon_ID = 0;
    MeleeAttackProperties _MeleeAttack;
    MeleeAttackAnimationProperties _MeleeAnimations;
    MeleeAttackFOVProperties _MeleeAttackRange;
    MeleeHitParticleFX _MeleeHitParticles;
    RecoilSpring recoilProperties;
    ob::Ref<VantorFPSController> _controller;

    void onEnable() override;
    void onUpdate() override;
    void Attack();
    ob::Routine PrepareForAttack();
    void ApplyDamage();
    /// The damage roll: minDamage to maxDamage, both included, whichever way round they are given.
    int rollDamage() const;
    /// The push a swing gives a zombie it kills as a ragdoll.
    HitPush swingPush(const ob::Transform& target) const;

    static void registerType();

private:
    ob::Routine startUp();
    bool ready_ = false;
};
