// The player's health: damage, fall damage, hit feedback, kits and the death that leads to the failed
// screen.
#include <string>

#include "engine/core/async_task.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs.h"
#include "engine/reflect/registry.h"
#include "game/extras/powerups_manager.h"
#include "game/frontend/graphics_settings.h"
#include "game/level/pref_keys.h"
#include "game/player/gc_ammo_manager.h"
#include "game/player/gc_player_health_manager.h"
#include "game/player/vantor_fps_controller.h"
#include "game/player/weapon_procedural_vantor.h"
#include "game/player/weapon_shooter.h"

namespace {

void traceHealth(int value) { ob::trace::emit("player health " + std::to_string(value)); }

// Returns null when the object is not found or has no CanvasGroup, so callers test the result each
// time they use it.
ob::ui::CanvasGroup* vignette(PlayerHealth& health) {
    // The HUD is made again on every resume: find the new one when the last is gone.
    if (!health.DamageVignette)
        if (ob::GameObject* go = ob::Engine::current().find("DamageVignett"))
            health.DamageVignette = go->getComponent<ob::ui::CanvasGroup>();
    return health.DamageVignette.get();
}

}  // namespace

// --- PlayerHealth ---

void PlayerHealth::Initialize(VantorFPSController& controller) {
    _controller = &controller;
    // Zero means "not set yet" and is filled up to the maximum; any other value is kept as the
    // starting health.
    if (currentHealth == 0) currentHealth = Health;
    vignette(*this);
    source = &controller.gameObject().addComponent<ob::AudioSource>();
    traceHealth(currentHealth);
}

void PlayerHealth::OnDamage(int amount) {
    // Invincibility only stops the loss of health. The code below still runs, so a living player
    // gets the shake, sound and hit indicator.
    if (!invincibilityActive()) {
        currentHealth -= amount;
        traceHealth(currentHealth);
    }
    VantorFPSController* controller = _controller.get();
    if (!controller) return;
    // Exactly 0 is already death. The value is not clamped on the way down: 10 health and a hit of
    // 25 leave -15, which is also what the bar is given.
    if (currentHealth > 0)
        controller->TakeDamageEffect();
    else
        controller->Die();
}

void PlayerHealth::CalculateFallDamage(float _timer) {
    // The threshold only decides whether the fall hurts. Past it the whole time counts, not just
    // the excess, and the fraction is cut off: at 10 per second, 1.57 s costs 15.
    if (_timer < fallDamageTimer) return;
    const int damage = int(fallDamagePerSecond * _timer);
    ob::log::info("Fall Damage : ", damage);
    OnDamage(damage);
}

ob::Routine PlayerHealth::ShowDamageVignette() {
    ob::Engine& engine = ob::Engine::current();
    const float third = DamageVignetteDuration / 3.0f;
    // This object is part of the controller, so it goes when the controller goes. The Ref copied
    // into the routine can still be tested after a wait, before any member is touched.
    ob::Ref<VantorFPSController> owner = _controller;
    // One third of the duration fades in and one third fades out, so with a duration of 3 s the
    // effect is over after about 2 s.
    for (int phase = 0; phase < 2; ++phase) {
        const float target = phase == 0 ? 1.1f : 0.0f;
        for (float t = 0.0f; t < third; t += engine.time().deltaTime) {
            if (!owner) co_return;
            if (ob::ui::CanvasGroup* g = vignette(*this)) {
                g->gameObject().setActive(true);
                // The group saturates at 1, so the 1.1 target is full red before the phase ends.
                g->alpha = std::min(1.0f, ob::lerp(g->alpha, target, t / third));
            }
            co_await ob::nextFrame();
        }
    }
    // The loop ends before t / third reaches 1, so the last lerp can leave some red behind; this
    // clears it.
    if (ob::ui::CanvasGroup* g = vignette(*this)) g->alpha = 0.0f;
}

void PlayerHealth::PlaySound(const std::vector<ob::Ref<ob::AudioClip>>& clips) {
    ob::AudioSource* src = source.get();
    // Hit and death clips share this one source, and a call made while it is playing starts
    // nothing new.
    if (!src || clips.empty()) return;
    src->pitch = ob::gameRandom().range(1.0f, 1.2f);
    ob::AudioClip* clip = clips[ob::gameRandom().range(0, int(clips.size()))].get();
    if (src->isPlaying() || !clip) return;  // hit sounds never overlap
    src->clip = clip;
    src->play();
}

// --- DeathVantor ---

ob::Routine DeathVantor::DeathVantorCoroutine(ob::Ref<ob::Transform> camera) {
    // While this is set TakeDamageEffect returns at once, so no new shake competes with the
    // falling camera.
    insideCoroutine = true;
    ob::Engine& engine = ob::Engine::current();
    for (float t = 0.0f; t < deathDuration; t += engine.time().deltaTime) {
        ob::Transform* cam = camera.get();
        // Breaks instead of returning, so the flag is still cleared when the camera has gone.
        if (!cam) break;
        const float k = ob::clamp01(t / deathDuration);
        // Starts from the current pose, not from a stored one, so k is a share of what remains: at
        // k = 0.5 the camera covers half the distance left. The movement therefore speeds up and
        // settles well before the end.
        cam->setLocalPosition(ob::lerp(cam->localPosition(), cameraPositionOffset, k));
        cam->setLocalEulerAngles(ob::lerp(cam->localEulerAngles(), cameraRotationOffset, k));
        co_await ob::nextFrame();
    }
    insideCoroutine = false;
}

// --- the controller's health operations ---

void VantorFPSController::TakeDamageEffect() {
    if (Health.deathVantor.insideCoroutine) return;
    // The shake and the red edges are feedback effects: the effects setting turns them off.
    if (GraphicsSettings::feedbackEffectsOn()) {
        if (CameraController* cam = camController.get())
            startRoutine(CameraController::ShakeCamera(cam, Health.ShakeDuration, Health.ShakeAmount, 0.3f));
        startRoutine(Health.ShowDamageVignette());
    }
    // The bar is given the health as it stands, so the damage must be subtracted before this
    // method is called, as OnDamage does.
    if (gc_PlayerHealthManager* bar = gc_PlayerHealthManager::Instance.get())
        bar->LerpSliders(Health.currentHealth);
    Health.PlaySound(Health.HitSounds);
    if (LevelControl* level = LevelControlInstanceHandler()) level->showPlayerHitIndicator();
}

void VantorFPSController::HealthkitPickup(int amount) {
    ob::PrefStore& prefs = ob::prefs::store();
    const int kits = prefs.getInt(PrefKeys::kTotalHealthKits);
    if (kits < 1) return;
    // Clamped to the maximum: 90 of 100 plus a kit of 25 gives 100. One kit is spent however much
    // of it was used.
    Health.currentHealth = std::clamp(Health.currentHealth + amount, 0, Health.Health);
    traceHealth(Health.currentHealth);
    prefs.setInt(PrefKeys::kTotalHealthKits, kits - 1);
    if (LevelControl* level = LevelControlInstanceHandler())
        if (ob::ui::RichText* text = level->healthKitsTxt.get()) text->text = std::to_string(kits - 1);
    if (gc_PlayerHealthManager* bar = gc_PlayerHealthManager::Instance.get()) {
        // LerpHealthSlider is passed no health value, so the bar's own copy is set before the
        // routine starts.
        bar->currentHealth = Health.currentHealth;
        bar->startRoutine(bar->LerpHealthSlider(false));
    }
}

void VantorFPSController::Die() {
    ob::Engine& engine = ob::Engine::current();
    engine.time().setTimeScale(1.0f);  // ends the iron sight's slow motion
    ob::trace::emit("player death");
    Health.PlaySound(Health.DeathSounds);
    // Camera control, weapon bob and shooting stop first, so that they do not work against the
    // death movement started further down.
    if (CameraController* cam = camController.get()) cam->setEnabled(false);
    if (auto* bob = gameObject().getComponentInChildren<WeaponProceduralVantor>()) bob->setEnabled(false);
    if (auto* shooter = gameObject().getComponentInChildren<WeaponShooter>()) shooter->setEnabled(false);

    gc_AmmoManager* ammo = gc_AmmoManager::Instance.get();
    ob::Transform* weapon = ammo ? ammo->_currentWeapon.get() : nullptr;
    if (weapon && Health.deathVantor.dismemberWeapon) {
        // Clears the current weapon before it is dropped, so the ammo manager no longer points at
        // an object that has left the player's hands.
        ammo->_currentWeapon.reset();
        ob::GameObject& go = weapon->gameObject();
        go.addComponent<ob::BoxCollider>().size = glm::vec3(0.5f);
        const float force = Health.deathVantor.WeaponDismembermentForce;
        ob::Rigidbody* body = go.getComponent<ob::Rigidbody>();
        // Only a body added here gets the forward push; a weapon that already had one gets just
        // the spin below.
        if (!body) {
            body = &go.addComponent<ob::Rigidbody>();
            body->addForce(weapon->forward() * force, ob::ForceMode::Impulse);
        }
        body->addRelativeTorque(weapon->forward() * force, ob::ForceMode::Impulse);
        // Taken off the player, so the weapon moves on its own and no longer follows the falling
        // camera.
        weapon->setParent(nullptr);
        setLayerRecursively(go, 0);
    } else if (weapon) {
        weapon->gameObject().setActive(false);
    }

    gc_PlayerHealthManager* bar = gc_PlayerHealthManager::Instance.get();
    if (bar) bar->LerpSliders(Health.currentHealth);
    if (GraphicsSettings::feedbackEffectsOn()) startRoutine(Health.ShowDamageVignette());
    // The routine gets the transform as a Ref and can stop when the camera is destroyed before
    // deathDuration is over.
    if (ob::Camera* cam = _camera.get())
        startRoutine(Health.deathVantor.DeathVantorCoroutine(&cam->transform()));
    if (bar) bar->DisableUI();
    // Starts the delayed fail event and returns at once; the controller is then disabled without
    // waiting for it.
    actvFailResponse();
    setEnabled(false);
}

namespace {

// Uses nothing of the controller, so the event does not depend on the player still existing. The
// events manager is looked up after the half second, when it may have changed or gone.
ob::Task raiseFailLater() {
    co_await ob::delayMs(500);
    if (GameEventsManager* events = GameEventsManager::Instance())
        if (GameEvent* fail = events->ResponseFail.get()) fail->Raise();
}

}  // namespace

void VantorFPSController::actvFailResponse() { raiseFailLater(); }

void DeathVantor::registerType() {
    ob::registerRecord<DeathVantor>("DeathVantor")
        .field("cameraPositionOffset", &DeathVantor::cameraPositionOffset)
        .field("cameraRotationOffset", &DeathVantor::cameraRotationOffset)
        .field("deathDuration", &DeathVantor::deathDuration)
        .field("dismemberWeapon", &DeathVantor::dismemberWeapon)
        .field("WeaponDismembermentForce", &DeathVantor::WeaponDismembermentForce);
}

void PlayerHealth::registerType() {
    // currentHealth is registered along with the settings, so a value set through the record
    // reaches Initialize, which replaces it only when it is 0.
    ob::registerRecord<PlayerHealth>("PlayerHealth")
        .field("Health", &PlayerHealth::Health)
        .field("fallDamageTimer", &PlayerHealth::fallDamageTimer)
        .field("fallDamagePerSecond", &PlayerHealth::fallDamagePerSecond)
        .field("ShakeDuration", &PlayerHealth::ShakeDuration)
        .field("ShakeAmount", &PlayerHealth::ShakeAmount)
        .field("DamageVignetteDuration", &PlayerHealth::DamageVignetteDuration)
        .field("HitSounds", &PlayerHealth::HitSounds)
        .field("DeathSounds", &PlayerHealth::DeathSounds)
        .field("deathVantor", &PlayerHealth::deathVantor)
        .field("currentHealth", &PlayerHealth::currentHealth);
}
