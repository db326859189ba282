#pragma once
// The player's body in a level: moves the capsule from the input record, tracks the locomotion state,
// owns the health (fall damage, hit feedback, kits, death) and fires by itself in automatic-fire mode
// while the crosshair rests on a zombie. One per level, reached through Instance.
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/physics/character_motion.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_group.h"
#include "game/events/game_events_manager.h"
#include "game/level/level_control.h"
#include "game/player/camera_controller.h"
#include "game/player/player_states.h"
#include "game/player/surface_steps.h"
#include "game/player/vantor_fps_inputs.h"

class VantorFPSController;

struct Locomotion {
    PlayerStates CurrentPlayerState = PlayerStates::Idle;
    float walkSpeed = 1.0f, crouchSpeed = 1.0f, runSpeed = 4.5f, jumpSpeed = 7.5f, fallSpeed = 5.0f;
    /// Multiplier on world gravity while airborne.
    float gravityEffector = 2.5f;
    /// Capsule heights; crouching only changes speed.
    float crouchHeight = 1.0f, normalHeight = 2.0f;
    /// The awareness sensor's radius while running, metres.
    float HearRange = 3.0f;
    std::vector<ob::Ref<ob::AudioClip>> FootStepSounds_Slow, FootStepSounds_Fast, JumpSound, LandSound;
    /// In place of the two lists above on the surfaces these name (walking, running).
    std::vector<SurfaceStepSFX> SurfaceStepSounds_Slow, SurfaceStepSounds_Fast;
    ob::Ref<ob::AudioSource> footStepSource;
    /// Seconds; 1 / (speed + speed boost), set every movement step.
    float footSoundDelay = 1.0f;

    /// The speed boost power-up's bonus, 0 when none is on.
    float SpeedBoostEnabled() const;
    void PlayJumpNLandSound(bool isJumping);
    static void registerType();
};

struct DeathVantor {
    glm::vec3 cameraPositionOffset{0.0f};
    glm::vec3 cameraRotationOffset{0.0f, 0.0f, 30.0f};
    float deathDuration = 2.0f;
    bool dismemberWeapon = false;
    float WeaponDismembermentForce = 5.0f;
    bool insideCoroutine = false;

    /// Sinks and rolls the camera to the offsets over deathDuration.
    ob::Routine DeathVantorCoroutine(ob::Ref<ob::Transform> camera);
    static void registerType();
};

struct PlayerHealth {
    /// Maximum health.
    int Health = 100;
    /// Seconds airborne before a landing hurts.
    float fallDamageTimer = 2.0f;
    float fallDamagePerSecond = 25.0f;
    float ShakeDuration = 0.1f, ShakeAmount = 0.25f;
    float DamageVignetteDuration = 0.35f;
    ob::Ref<ob::ui::CanvasGroup> DamageVignette;
    std::vector<ob::Ref<ob::AudioClip>> HitSounds, DeathSounds;
    ob::Ref<ob::AudioSource> source;
    DeathVantor deathVantor;
    ob::Ref<VantorFPSController> _controller;
    /// May go below 0.
    int currentHealth = 0;

    void Initialize(VantorFPSController& controller);
    /// The damage entry point (zombies, falls). No effect on health while invincible; feedback still plays.
    void OnDamage(int amount);
    void CalculateFallDamage(float _timer);
    /// Brings the red vignette up and down over DamageVignetteDuration.
    ob::Routine ShowDamageVignette();
    /// A random clip on `source`, unless it is still playing one.
    void PlaySound(const std::vector<ob::Ref<ob::AudioClip>>& clips);
    static void registerType();
};

class VantorFPSController : public ob::Component {
public:
    static ob::Ref<VantorFPSController> Instance;
    VantorFPSInputs Inputs;
    ::Locomotion Locomotion;
    PlayerHealth Health;
    /// Movement is skipped while set. Nothing in the game sets it.
    bool lockMovement = false;
    ob::Ref<CameraController> camController;
    ob::Ref<ob::Camera> _camera;
    /// Metres per second; y carries gravity and jumps.
    glm::vec3 moveDir{0.0f};
    bool wasGrounded = false;
    bool Walking = true;
    bool Jumping = false;
    /// Seconds airborne since the last landing.
    float fallTimer = 0.0f;
    ob::Ref<ob::CharacterMotion> charController;
    /// The automatic-fire aim ray's last result.
    ob::RaycastHit hit;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onAfterUpdate() override;

    void Initialize();
    void Move();
    void HandleVantor();
    void Jump();
    /// Crouching changes speed only.
    void Crouch();
    void ManagePlayerStates();
    void fireEnter();
    void fireExit();
    /// Uses one kit: amount health up to the maximum, one kit fewer. No kits left: nothing.
    void HealthkitPickup(int amount);
    /// Hit feedback without changing health.
    void TakeDamageEffect();
    void Die();
    /// Raises ResponseFail 500 ms of real time later.
    static void actvFailResponse();

    static void registerType();

private:
    ob::Routine footsteps();
    void autoFire();
    LevelControl* LevelControlInstanceHandler();
    ob::Ref<LevelControl> LevelControlInstance;
};
