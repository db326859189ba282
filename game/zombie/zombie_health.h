#pragma once
// The receiving end of hits: health, hit reactions and the freeze they cause, the choice between an
// animation and a ragdoll death, and the fade of a dead body; the zombie's sounds; the hit states'
// callback.
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/state_callback.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/player/surface_steps.h"
#include "game/player/zombie_target.h"
#include "game/zombie/healthbar.h"

class ZedraZombieStateManager;

enum class DeathType { Animation = 0, Ragdoll = 1 };

/// A hit of this amount or more is a head shot (firearms send 1000 for the head).
inline constexpr int kHeadShotDamage = 1000;

struct ZedraZombieHealth {
    int Health = 100;
    int hitReactionsAvailable = 3;
    DeathType _DeathType = DeathType::Animation;
    int DeathID = 1;
    float _cooldownTimer = 0.85f;  ///< seconds frozen after a hit state ends
    bool lookAtCameraOnHit = true;
    bool fadeZombieMesh = false;
    ob::Ref<ob::Material> faderMaterial;
    std::vector<ob::Ref<ob::MeshRenderer>> allRenderers;
    float fadeDelay = 0.5f;     ///< seconds before the fade; also before the drops grow
    float fadeDuration = 0.5f;  ///< seconds
    int CurrentHealth = 0;
    bool DisableMotion = false;
    bool cooldown = false;
    float _timer = 0.0f;
    ob::Ref<Healthbar> healthBar;  ///< the bar registers itself; empty without one
    ZedraZombieStateManager* _stateManager = nullptr;
    ob::Ref<ob::Animator> _animator;
    ob::Ref<ob::NavMeshAgent> _ZedraAgent;
    int i = 1;

    void Initialize(ZedraZombieStateManager* mgr, ob::NavMeshAgent* agent, ob::Animator* animator);
    /// Takes `amt` health (no floor); a trace line "zombie <name> hit <amt> <head|body> health <left>".
    void onDamage(int amt);
    /// As onDamage; a ragdoll death from this hit also takes `push` (a shot or a swing falls away from
    /// the player).
    void onDamage(int amt, const HitPush& push);
    void HitReaction();
    void ZombieGotHit();
    ob::Routine FadeOnDeath();

private:
    HitPush push_;  // of the hit being taken, for its ragdoll death
};

struct ZedraZombieSFX {
    std::vector<ob::Ref<ob::AudioClip>> _hurtSFX;
    std::vector<ob::Ref<ob::AudioClip>> _attackSFX;
    std::vector<ob::Ref<ob::AudioClip>> _groanSFX;     ///< now and then while alive
    std::vector<ob::Ref<ob::AudioClip>> _footstepSFX;  ///< one per stride of ground covered
    std::vector<SurfaceStepSFX> _surfaceStepSFX;       ///< in place of those on the surfaces named here
    float groanDelayMin = 4.0f;  ///< seconds of game time between groans, drawn in [min, max]
    float groanDelayMax = 9.0f;
    float strideLength = 0.8f;    ///< metres walked between two steps
    float hearFullWithin = 2.0f;  ///< metres: full volume inside it, fading with distance beyond
    float hearFadeUntil = 40.0f;  ///< metres: no further fading beyond it
    ob::Ref<ob::Transform> _Zedra;
    ob::Ref<ob::AudioSource> _source;

    /// Adds the zombie's own 3D source to `t`'s object.
    void Initialize(ob::Transform& t);
    void PlaySFX(ob::AudioClip* clip);
    /// One clip of the list, chosen uniformly; nothing for an empty list.
    void playRandom(const std::vector<ob::Ref<ob::AudioClip>>& clips);
    /// One physics step of a living zombie: groans when their time comes, a step per stride walked.
    void Tick(float dt);

private:
    // The zombie's own draws, so its voice does not shift the game's random sequence.
    ob::Random random_{1};
    float untilGroan_ = 0.0f;
    float walked_ = 0.0f;
    glm::vec3 lastPosition_{0.0f};
    ob::AudioClip* pick(const std::vector<ob::Ref<ob::AudioClip>>& clips);
    /// The step list for the ground under the zombie's feet.
    const std::vector<ob::Ref<ob::AudioClip>>& stepsHere() const;
};

/// On the controller's hit states: holds "DisableMotion" while the state plays.
struct ToggleZombieMotion : ob::StateCallback {
    bool disableMotionWhileHit = true;
    void onStateEnter(ob::Animator& a, const ob::AnimatorStateInfo&, int) override;
    void onStateExit(ob::Animator& a, const ob::AnimatorStateInfo&, int) override;
};
