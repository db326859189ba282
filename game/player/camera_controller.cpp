/*
 * Turns the player's view from mouse or touch input, bobs the camera while moving or idle, and
 * shakes it on request. Each update first moves the head for the current player state, then adds
 * input to the target angles xRot and yRot, and lets the current angles ease toward them. The
 * level's StartingAngle is added just when the rotation is built, so it never enters the
 * smoothing. onStart must run first: it records the rest position and prepares the bob curve's
 * length.
 */
#include "game/player/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/reflect/registry.h"
#include "game/events/lazy_instance.h"
#include "game/extras/inventory.h"
#include "game/level/played_entry.h"
#include "game/player/gc_state_manager.h"
#include "game/player/touch_controls.h"
#include "game/player/vantor_fps_controller.h"
#include "game/screens/game_gui_assigner.h"

// --- UniversalBob ---

void UniversalBob::Initialize() { curveTime = animationCurve.empty() ? 0.0f : animationCurve.back().x; }

// Times before the first key or after the last hold that key's value, and an empty curve gives 0,
// so no bob.
float UniversalBob::evaluate(float t) const {
    if (animationCurve.empty()) return 0.0f;
    if (t <= animationCurve.front().x) return animationCurve.front().y;
    for (std::size_t i = 1; i < animationCurve.size(); ++i) {
        const glm::vec2 a = animationCurve[i - 1], b = animationCurve[i];
        if (t > b.x) continue;
        const float span = b.x - a.x;
        // The keys already passed place t between a.x and b.x, so k runs from 0 to 1. The easing
        // below turns k = 0.25 into about 0.156.
        const float k = span > 0.0f ? (t - a.x) / span : 1.0f;
        // Eased between keys, so the head turns round smoothly at each peak.
        return a.y + (b.y - a.y) * (k * k * (3.0f - 2.0f * k));
    }
    return animationCurve.back().y;
}

// Horizontal time advances with speed, vertical time with its square: at speed 2 and interval 1, a
// 0.02 s frame adds 0.04 to x and 0.08 to y. Both times are shared by all states, so a change of
// state continues from the same phase.
glm::vec3 UniversalBob::Offset(const BobState& entry, float speed) {
    const float dt = ob::Engine::current().time().deltaTime;
    const float interval = entry.interval != 0.0f ? entry.interval : 1.0f;
    x += dt * speed / interval;
    y += dt * speed * speed / interval;
    // Subtracting the length instead of resetting to 0 keeps the overshoot: with length 1, 1.03
    // becomes 0.03 and the rhythm holds.
    if (x > curveTime) x -= curveTime;
    if (y > curveTime) y -= curveTime;
    return {evaluate(x) * entry.horizontalFactor, evaluate(y) * entry.verticalFactor, 0.0f};
}

// --- CameraController ---

LevelControl* CameraController::LevelControlInstanceHandler() {
    return lazyInstance(LevelControlInstance, &LevelControl::LevelControlInstance);
}

void CameraController::onStart() {
    // Every bob is an offset from this rest position, never from the last bobbed one, so the
    // camera cannot drift.
    camPos = transform().localPosition();
    if (ob::Transform* parent = transform().parent())
        charController = parent->gameObject().getComponent<ob::CharacterMotion>();
    _cameraHeadBob.Initialize();
    ToggleCursor(wantsHiddenCursor());
    // Survival past the table's end faces the way of the entry it repeats.
    if (LevelControl* level = LevelControlInstanceHandler())
        if (const MissionsData* played = currentPlayedEntry(*level).mission)
            StartingAngle = played->startingRotationAngle;
    // Start looking where the level faces, with no swing toward it.
    transform().setRotation(ob::eulerToQuat({currentXRot, currentYRot + StartingAngle, 0.0f}));
}

bool CameraController::briefingShown() {
    // The presenter holds the objective screen it made: asking it spares a search by name over every
    // object of the level each frame. A scene without a presenter is searched by name.
    if (!presenter_) presenter_ = ob::Engine::current().findObjectOfType<GameGUI_Assigner>();
    const ob::GameObject* briefing = nullptr;
    if (auto* presenter = dynamic_cast<GameGUI_Assigner*>(presenter_.get()))
        briefing = presenter->MissionObjective_InstanceObj.get();
    else
        briefing = ob::Engine::current().find("Objective_GUI(Clone)");
    // A briefing already marked for destruction counts as closed; otherwise it could switch the
    // camera off again while on its way out.
    return briefing && briefing->activeInHierarchy() && !briefing->destroyPending();
}

void CameraController::onUpdate() {
    ob::Engine& engine = ob::Engine::current();
    // Disabling does not leave this method, so the current frame still bobs and turns the view.
    if (briefingShown()) setEnabled(false);

    if (gc_StateManager* sensor = gc_StateManager::Instance.get()) Headbob(sensor->currentPlayerState);
    // Placed after the bob: an open inventory stops the look input and smoothing, while the head
    // keeps moving.
    if (inventoryIsOpen()) return;

    const ob::Input& input = ob::gameInput();
    const VantorFPSController* controller = VantorFPSController::Instance.get();
    if (controller && controller->Inputs.usingMobileInputs) {
        // Touch uses a tenth of the mouse factor: sensitivity 5 scales the touch movement by 0.5.
        const float s = lookSensitivity / 10.0f;
        const TouchCameraInput* touch = TouchCameraInput::Instance.get();
        const glm::vec3 look = touch ? touch->lookThisFrame() : glm::vec3(0.0f);
        yRot += look.y * s;
        xRot -= look.x * s;
    } else {
        yRot += input.getAxis("Mouse X") * lookSensitivity;
        xRot -= input.getAxis("Mouse Y") * lookSensitivity;
    }
    // The limits may be given in either order; std::clamp needs the lower one first.
    const float lower = std::min(MinMaxAngle.x, MinMaxAngle.y);
    const float upper = std::max(MinMaxAngle.x, MinMaxAngle.y);
    // The target itself is clamped, so pushing past the limit stores no excess to undo when
    // looking back.
    xRot = std::clamp(xRot, lower, upper);

    const float dt = engine.time().deltaTime;
    const float noLimit = std::numeric_limits<float>::infinity();
    currentXRot = ob::smoothDamp(currentXRot, xRot, xRotVelocity, lookSmoth, noLimit, dt);
    currentYRot = ob::smoothDamp(currentYRot, yRot, yRotVelocity, lookSmoth, noLimit, dt);
    const glm::quat view = ob::eulerToQuat({currentXRot, currentYRot + StartingAngle, 0.0f});
    transform().setRotation(view);
    if (ob::Camera* weapon = weaponCamera.get()) weapon->transform().setRotation(view);
}

void CameraController::Headbob(PlayerStates state) {
    // Below 0.9 the camera stays at its last bobbed position rather than returning to rest.
    if (ob::Engine::current().time().timeScale() < 0.9f) return;  // no bob in slow motion
    const char* name = playerStateName(state);
    if (_cameraHeadBob.enableBobbing)
        for (const BobState& entry : _cameraHeadBob.bobStates)
            if (entry.headBobStateName == name)
                transform().setLocalPosition(camPos + _cameraHeadBob.Offset(entry, entry.speed));
    // Idle sways even with enableBobbing off, and at speed 1 instead of the entry's own.
    if (state == PlayerStates::Idle)
        for (const BobState& entry : _cameraHeadBob.bobStates)
            if (entry.headBobStateName == "Idle")
                transform().setLocalPosition(camPos + _cameraHeadBob.Offset(entry, 1.0f));
}

void CameraController::ToggleCursor(bool hide) {
    ob::Input& input = ob::gameInput();
    input.setCursorLocked(hide);
    input.setCursorVisible(!hide);
}

bool CameraController::wantsHiddenCursor() const {
    return hideCursor && enabled() && !LevelControl::GameStatusPause && !LevelControl::isMissionCompOrFailed;
}

// Runs as a coroutine over several frames. decreaseFactor must be positive for a positive duration
// to run out: 0.5 with factor 2 lasts about 0.25 s of game time.
ob::Routine CameraController::ShakeCamera(ob::Ref<CameraController> camera, float shakeDuration,
                                          float shakeAmount, float decreaseFactor) {
    float remaining = shakeDuration;
    while (remaining > 0.0f) {
        // The camera may be destroyed between frames, so the reference is tested again after every
        // wait.
        if (!camera) co_return;
        ob::Transform& t = camera->transform();
        // Adds to whatever rotation is set; while onUpdate rewrites the view each frame, the
        // random offsets do not pile up.
        t.setEulerAngles(t.eulerAngles() + ob::gameRandom().insideUnitSphere() * shakeAmount);
        remaining -= ob::Engine::current().time().deltaTime * decreaseFactor;
        co_await ob::nextFrame();
    }
}

// Undoes the disabling in onUpdate; if the briefing is still shown, the next update disables the
// camera again.
void CameraController::EnableCamera() { setEnabled(true); }

void BobState::registerType() {
    ob::registerRecord<BobState>("BobState")
        .field("headBobStateName", &BobState::headBobStateName)
        .field("horizontalFactor", &BobState::horizontalFactor)
        .field("verticalFactor", &BobState::verticalFactor)
        .field("speed", &BobState::speed)
        .field("interval", &BobState::interval);
}

// The running times x and y and the derived curveTime are left out, since Initialize works out the
// length from the curve.
void UniversalBob::registerType() {
    ob::registerRecord<UniversalBob>("UniversalBob")
        .field("enableBobbing", &UniversalBob::enableBobbing)
        .field("animationCurve", &UniversalBob::animationCurve)
        .field("bobStates", &UniversalBob::bobStates);
}

void CameraController::registerType() {
    ob::registerComponent<CameraController>("CameraController")
        .field("hideCursor", &CameraController::hideCursor)
        .field("lookSensitivity", &CameraController::lookSensitivity)
        .field("lookSmoth", &CameraController::lookSmoth)
        .field("weaponCamera", &CameraController::weaponCamera)
        .field("MinMaxAngle", &CameraController::MinMaxAngle)
        .field("_cameraHeadBob", &CameraController::_cameraHeadBob)
        .operation("EnableCamera", &CameraController::EnableCamera);
}
