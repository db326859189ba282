#pragma once
// Aiming down the sight: the weapon slides to its aiming pose, the camera zooms, the screen vignette
// grows and the game slows to half speed; letting go tweens it all back.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"

struct IronSight {
    bool useIronsight = true;
    /// True in the hip pose, ready to aim.
    bool canTween = true;
    ob::Ref<ob::Transform> vignetteImage;
    glm::vec3 tweenPosition{0.0f};
    /// Euler degrees.
    glm::vec3 tweenRotation{0.0f};
    /// Degrees.
    float tweenFOVTo = 50.0f;
    float tweenVignetteScaleTo = 1.0f;
    float tweenTimescaleTo = 0.5f;
    /// Seconds.
    float ironsightTweenDuration = 0.25f;
    float cacheFov = 60.0f;
    float cacheVignetteScale = 1.0f;
    float cacheTimescale = 1.0f;
    glm::vec3 cachePos{0.0f};
    glm::quat cacheRot{1, 0, 0, 0};
    ob::Ref<ob::Transform> _weaponObject;

    void Init(float fov, float timescale, ob::Transform* wpnObject);
    /// The routine for the caller to start: aim (true) or back to the hip (false). A request that
    /// matches the current state ends at once.
    ob::Routine tweenIronSight(bool ironSightInput);
    /// A request that would end at once (the firearm asks every step; it starts only the others).
    bool wouldEndAtOnce(bool ironSightInput) const { return ironSightInput ? !canTween : canTween; }
    static void registerType();
};
