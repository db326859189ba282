#pragma once
// The first-person view: mouse or touch look with spring smoothing and pitch limits, the cursor, head bob
// by locomotion state and the short shake of hits and shots. On the main camera, a child of the body;
// the weapon camera turns with it.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/physics/character_motion.h"
#include "engine/render/camera.h"
#include "game/level/level_control.h"
#include "game/player/player_states.h"

struct BobState {
    /// One of the PlayerStates names.
    std::string headBobStateName;
    float horizontalFactor = 0.0f;
    float verticalFactor = 0.0f;
    float speed = 1.0f;
    float interval = 1.0f;
    static void registerType();
};

/// Head bob along a curve of (time, value) keys, eased between keys.
struct UniversalBob {
    bool enableBobbing = true;
    std::vector<glm::vec2> animationCurve{{0.0f, 0.0f}, {0.5f, 1.5f}, {1.5f, -1.5f}, {2.0f, 0.0f}};
    std::vector<BobState> bobStates;
    float x = 0.0f;
    float y = 0.0f;
    /// Time of the curve's last key.
    float curveTime = 0.0f;

    void Initialize();
    /// Advances the curve positions by one frame and returns (curve(x) × horizontal, curve(y) × vertical, 0).
    glm::vec3 Offset(const BobState& entry, float speed);
    float evaluate(float t) const;
    static void registerType();
};

class CameraController : public ob::Component {
public:
    bool hideCursor = true;
    float lookSensitivity = 5.0f;
    /// Smoothing time, seconds.
    float lookSmoth = 0.1f;
    ob::Ref<ob::Camera> weaponCamera;
    /// Pitch limits, degrees; clamped with the two ordered, so the class pair (65, -65) still works.
    glm::vec2 MinMaxAngle{65.0f, -65.0f};
    UniversalBob _cameraHeadBob;
    float yRot = 0.0f, xRot = 0.0f;
    float currentYRot = 0.0f, currentXRot = 0.0f;
    float yRotVelocity = 0.0f, xRotVelocity = 0.0f;
    /// The level's starting yaw, degrees.
    float StartingAngle = 0.0f;
    /// Rest position for the head bob.
    glm::vec3 camPos{0.0f};
    ob::Ref<ob::CharacterMotion> charController;

    void onStart() override;
    void onUpdate() override;

    /// Locks and hides the cursor, or frees and shows it.
    void ToggleCursor(bool hide);
    /// hideCursor while play is on: not while the look is off, paused or the level's banner is up (the
    /// player must be able to click those screens).
    bool wantsHiddenCursor() const;
    /// A routine for the caller to start on its own component: jitters the view for a while.
    static ob::Routine ShakeCamera(ob::Ref<CameraController> camera, float shakeDuration, float shakeAmount,
                                   float decreaseFactor);
    void Headbob(PlayerStates state);
    /// Turns the look back on once play begins after the briefing. Bound to the Playing channel.
    void EnableCamera();

    static void registerType();

private:
    /// Whether the mission objective screen is up.
    bool briefingShown();
    ob::Ref<LevelControl> LevelControlInstance;
    ob::Ref<ob::Component> presenter_;  // the screen presenter, which keeps the objective screen it shows
    LevelControl* LevelControlInstanceHandler();
};
