/*
 * Drives the player each frame. onUpdate reads the input record, works out the locomotion state
 * and, in automatic mode, sets the fire input; onAfterUpdate then moves the capsule with that
 * frame's input. Move and ManagePlayerStates work on each other through Walking, moveDir and the
 * body's ground contact, and the endless footsteps routine reads the state and step delay they
 * leave in Locomotion. Initialize has to come first, since it fetches the body and the camera and
 * sets up the health.
 */
#include "game/player/vantor_fps_controller.h"

#include "engine/anim/animation_system.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs.h"
#include "engine/reflect/registry.h"
#include "game/events/lazy_instance.h"
#include "game/extras/powerups_manager.h"
#include "game/level/pref_keys.h"
#include "game/player/gc_player_health_manager.h"
#include "game/player/gc_state_manager.h"

ob::Ref<VantorFPSController> VantorFPSController::Instance;

namespace {

constexpr int kHealthKitsPerLevel = 5;
const glm::vec3 kGravity(0.0f, -9.81f, 0.0f);

// Null for an empty list, which the callers take as silence. The index relies on range leaving out
// its upper bound: three clips give 0, 1 or 2.
ob::AudioClip* randomClip(const std::vector<ob::Ref<ob::AudioClip>>& clips) {
    if (clips.empty()) return nullptr;
    return clips[ob::gameRandom().range(0, int(clips.size()))].get();
}

}  // namespace

// --- Locomotion ---

float Locomotion::SpeedBoostEnabled() const { return speedBoostBonus(); }

void Locomotion::PlayJumpNLandSound(bool isJumping) {
    ob::AudioSource* src = footStepSource.get();
    if (ob::AudioClip* clip = randomClip(isJumping ? JumpSound : LandSound); src && clip)
        src->playOneShot(clip);
}

// --- VantorFPSController ---

LevelControl* VantorFPSController::LevelControlInstanceHandler() {
    return lazyInstance(LevelControlInstance, &LevelControl::LevelControlInstance);
}

void VantorFPSController::onCreate() { Instance = this; }

void VantorFPSController::onStart() { Initialize(); }

// Meant to run once: each call adds another AudioSource and starts another footsteps loop.
void VantorFPSController::Initialize() {
    // Every level starts with five kits; the menu (the same scene, no level running) keeps what it has.
    if (LevelControl::isInGamePlayState)
        ob::prefs::store().setInt(PrefKeys::kTotalHealthKits, kHealthKitsPerLevel);
    charController = gameObject().getComponent<ob::CharacterMotion>();
    _camera = ob::Camera::main();
    camController = gameObject().getComponentInChildren<CameraController>();
    Locomotion.CurrentPlayerState = PlayerStates::Idle;
    Locomotion.footStepSource = &gameObject().addComponent<ob::AudioSource>();
    startRoutine(footsteps());
    fallTimer = 0.0f;
    if (gc_StateManager* sensor = gc_StateManager::Instance.get())
        sensor->radiusWhileRunning = Locomotion.HearRange;
    // HandleInputs switches the cursor through this ref.
    Inputs.camController = camController;
    Health.Initialize(*this);
    if (gc_PlayerHealthManager* bar = gc_PlayerHealthManager::Instance.get())
        bar->Initialize(Health.Health, Health.currentHealth);
}

void VantorFPSController::onUpdate() {
    // The order matters: the state step reads crouchInput, and autoFire has to follow
    // HandleInputs, which would otherwise overwrite its shootInput when keys are in use.
    Inputs.HandleInputs();
    ManagePlayerStates();
    if (!LevelControl::isManualFire) autoFire();
    // Zombies far from the player's eye pose their bones less often and steer more cheaply.
    if (ob::Camera* cam = _camera ? _camera.get() : (_camera = ob::Camera::main()).get()) {
        ob::Engine& engine = *gameObject().engine();
        const glm::vec3 eye = cam->transform().position();
        ob::AnimationSystem::setViewpoint(engine, eye);
        if (ob::NavWorld* nav = ob::NavWorld::find(engine)) nav->setViewpoint(eye);
    }
}

void VantorFPSController::autoFire() {
    ob::Camera* cam = _camera ? _camera.get() : (_camera = ob::Camera::main()).get();
    if (!cam) return;
    const glm::ivec2 px = cam->pixelSize();
    const ob::CameraRay ray = cam->screenPointToRay(glm::vec2(px.x / 2, px.y / 2));
    // Solid colliders only: a zombie stands inside its own sensor sphere, which must not hide it.
    bool onZombie = false;
    if (ob::Physics::raycast(ray.origin, ray.direction, hit, ob::Physics::kInfinity,
                             ob::kDefaultRaycastLayers, ob::QueryTriggers::Ignore))
        if (ob::GameObject* target = hit.gameObject.get())
            onZombie = target->compareTag("ZedraZombie") || target->compareTag("headshot");
    // Written on a miss too, so firing stops once the crosshair leaves the zombie, and the shoot
    // key or button has no say in this mode.
    Inputs.shootInput = onZombie;
}

void VantorFPSController::onAfterUpdate() {
    if (!lockMovement) Move();
}

// Moves even while lockMovement is set; that test is in onAfterUpdate.
void VantorFPSController::HandleVantor() { Move(); }

void VantorFPSController::Move() {
    Walking = !Inputs.runInput;
    // Crouch wins over run, as it does in ManagePlayerStates.
    const float speed = Inputs.crouchInput ? Locomotion.crouchSpeed
                        : Inputs.runInput  ? Locomotion.runSpeed
                                           : Locomotion.walkSpeed;
    const float total = speed + Locomotion.SpeedBoostEnabled();
    ob::Camera* cam = _camera.get();
    const ob::Transform& view = cam ? cam->transform() : transform();
    const glm::vec3 forward = view.forward(), right = view.right();
    moveDir.x = total * (forward.x * Inputs.inputVector.y + right.x * Inputs.inputVector.x);
    moveDir.z = total * (forward.z * Inputs.inputVector.y + right.z * Inputs.inputVector.x);
    ob::CharacterMotion* body = charController.get();
    // On the ground Jump sets y anew each frame. In the air gravity adds up: 9.81 * 2.5 is about
    // 24.5 m/s per second at the defaults, so a jump at 7.5 peaks after about 0.3 s.
    if (body && body->isGrounded())
        Jump();
    else
        moveDir += kGravity * Locomotion.gravityEffector * ob::Engine::current().time().deltaTime;
    // The frame time: a step of the physics length every frame would make the speed follow the frame
    // rate (20 % fast at 60 fps).
    if (body && body->enabled()) body->move(moveDir * ob::Engine::current().time().deltaTime);
    // footsteps waits twice this: running at 4.5 with no boost gives 0.22, so a step about every
    // 0.44 s. The test keeps a total of 0 from being divided by.
    Locomotion.footSoundDelay = total > 0.0f ? 1.0f / total : 1.0f;
}

void VantorFPSController::Jump() {
    // Runs on each grounded frame, jump or not. The steady downward speed keeps pressing the body
    // to the ground, and a walk off a ledge begins its fall at this speed.
    moveDir.y = -Locomotion.fallSpeed;
    if (!Inputs.jumpInput) return;
    moveDir.y = Locomotion.jumpSpeed;
    // Uses the press up. HandleInputs leaves jumpInput set until this clears it, so a key pressed
    // in mid-air still gives a jump on landing.
    Inputs.jumpInput = false;
    Jumping = true;
    Locomotion.PlayJumpNLandSound(true);
}

// Move does the work of crouching, by picking crouchSpeed while crouchInput is set.
void VantorFPSController::Crouch() {}

void VantorFPSController::ManagePlayerStates() {
    const ob::CharacterMotion* body = charController.get();
    const bool grounded = body && body->isGrounded();
    if (!grounded) fallTimer += ob::Engine::current().time().deltaTime;
    PlayerStates& state = Locomotion.CurrentPlayerState;
    // The landing frame only: damage is worked out from fallTimer before it is zeroed, and the
    // Landing state lasts until the next update. wasGrounded starts false, so the first ground
    // contact of a level comes through here too.
    if (grounded && !wasGrounded) {
        Health.CalculateFallDamage(fallTimer);
        Locomotion.PlayJumpNLandSound(false);
        moveDir.y = 0.0f;
        Jumping = false;
        state = PlayerStates::Landing;
        fallTimer = 0.0f;
    } else if (grounded) {
        // Walking, tested below, was set by the last Move, so a change between walking and running
        // shows one frame after the input.
        const glm::vec3 v = body->velocity();
        // The speed is squared here: below 0.1 counts as standing still.
        if (glm::dot(v, v) < 0.01f)
            state = PlayerStates::Idle;
        else if (Inputs.crouchInput)
            state = PlayerStates::Crouching;
        else if (Walking)
            state = PlayerStates::Walking;
        else
            state = PlayerStates::Running;
    } else {
        state = PlayerStates::Jumping;
    }
    wasGrounded = grounded;
    if (gc_StateManager* sensor = gc_StateManager::Instance.get()) sensor->currentPlayerState = state;
}

ob::Routine VantorFPSController::footsteps() {
    while (true) {
        const PlayerStates state = Locomotion.CurrentPlayerState;
        ob::AudioSource* src = Locomotion.footStepSource.get();
        // Landing and Jumping pass this test but find no clip below, so they are silent as well.
        if (state != PlayerStates::Idle && Health.currentHealth >= 1 && src) {
            ob::AudioClip* clip = nullptr;
            const glm::vec3 feet = transform().position();
            if (state == PlayerStates::Walking || state == PlayerStates::Crouching)
                clip = randomClip(
                    stepsOn(Locomotion.SurfaceStepSounds_Slow, feet, Locomotion.FootStepSounds_Slow));
            else if (state == PlayerStates::Running)
                clip = randomClip(
                    stepsOn(Locomotion.SurfaceStepSounds_Fast, feet, Locomotion.FootStepSounds_Fast));
            if (clip) {
                src->playOneShot(clip);
                src->pitch = ob::gameRandom().range(1.0f, 1.2f);
            }
        }
        // Outside the test so that a silent pass waits too; without that the loop would never give
        // control back. A change of speed counts from the next wait on.
        co_await ob::seconds(2.0f * Locomotion.footSoundDelay);
    }
}

// Lasts in touch mode with manual fire. With keys in use HandleInputs sets shootInput anew each
// update, and in automatic mode autoFire does.
void VantorFPSController::fireEnter() { Inputs.shootInput = true; }

void VantorFPSController::fireExit() { Inputs.shootInput = false; }

void Locomotion::registerType() {
    using L = ::Locomotion;
    // CurrentPlayerState, footStepSource and footSoundDelay are left out, as they are set at run
    // time.
    ob::registerRecord<L>("Locomotion")
        .field("walkSpeed", &L::walkSpeed)
        .field("crouchSpeed", &L::crouchSpeed)
        .field("runSpeed", &L::runSpeed)
        .field("jumpSpeed", &L::jumpSpeed)
        .field("fallSpeed", &L::fallSpeed)
        .field("gravityEffector", &L::gravityEffector)
        .field("crouchHeight", &L::crouchHeight)
        .field("normalHeight", &L::normalHeight)
        .field("HearRange", &L::HearRange)
        .field("FootStepSounds_Slow", &L::FootStepSounds_Slow)
        .field("FootStepSounds_Fast", &L::FootStepSounds_Fast)
        .field("SurfaceStepSounds_Slow", &L::SurfaceStepSounds_Slow)
        .field("SurfaceStepSounds_Fast", &L::SurfaceStepSounds_Fast)
        .field("JumpSound", &L::JumpSound)
        .field("LandSound", &L::LandSound);
}

void VantorFPSController::registerType() {
    using C = VantorFPSController;
    ob::registerComponent<C>("VantorFPSController")
        .field("Inputs", &C::Inputs)
        .field("Locomotion", &C::Locomotion)
        .field("Health", &C::Health)
        .field("lockMovement", &C::lockMovement)
        .operation("fireEnter", &C::fireEnter)
        .operation("fireExit", &C::fireExit)
        .operation("HealthkitPickup", &C::HealthkitPickup)
        .operation("TakeDamageEffect", &C::TakeDamageEffect)
        .operation("Die", &C::Die)
        .operation("HandleVantor", &C::HandleVantor)
        .operation("Crouch", &C::Crouch);
}
