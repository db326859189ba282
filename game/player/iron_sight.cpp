/*
 * Moves a weapon between its rest pose and its aiming pose, and eases the camera's field of view,
 * the vignette scale and the time scale along with it. Init has to run first: it stores the weapon
 * and the values to return to. Each tweenIronSight routine then goes one way, in for true and back
 * for false.
 */
#include "game/player/iron_sight.h"

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/reflect/registry.h"
#include "engine/render/camera.h"

namespace {

ob::Transform* vignette(IronSight& s) {
    // The HUD is made again on every resume: find the new one when the last is gone.
    if (!s.vignetteImage)
        if (ob::GameObject* go = ob::Engine::current().find("ScreenVignett"))
            s.vignetteImage = &go->transform();
    return s.vignetteImage.get();
}

}  // namespace

void IronSight::Init(float fov, float timescale, ob::Transform* wpnObject) {
    vignetteImage.reset();
    cacheFov = fov;
    cacheTimescale = timescale;
    if (ob::Transform* v = vignette(*this)) cacheVignetteScale = v->localScale().x;
    _weaponObject = wpnObject;
}

ob::Routine IronSight::tweenIronSight(bool ironSightInput) {
    ob::Transform* weapon = _weaponObject.get();
    if (!weapon) co_return;
    // A zero position stands for a rest pose not yet stored. It is taken before a tween first
    // moves the weapon, or an aimed pose would become the one to return to.
    if (cachePos == glm::vec3(0.0f)) {
        cacheRot = weapon->localRotation();
        cachePos = weapon->localPosition();
    }
    if (wouldEndAtOnce(ironSightInput)) co_return;

    ob::Engine& engine = ob::Engine::current();
    const float d = ironsightTweenDuration;
    const glm::quat aimRot = ob::eulerToQuat(tweenRotation);
    const glm::vec3 fromPos = ironSightInput ? cachePos : tweenPosition;
    const glm::vec3 toPos = ironSightInput ? tweenPosition : cachePos;
    const glm::quat fromRot = ironSightInput ? cacheRot : aimRot;
    const glm::quat toRot = ironSightInput ? aimRot : cacheRot;
    const float fovTo = ironSightInput ? tweenFOVTo : cacheFov;
    const float scaleTo = ironSightInput ? tweenVignetteScaleTo : cacheVignetteScale;
    const float timeTo = ironSightInput ? tweenTimescaleTo : cacheTimescale;
    for (float t = 0.0f; t < d; t += engine.time().deltaTime) {
        // Fetched again after each wait, as the weapon can be destroyed between frames.
        weapon = _weaponObject.get();
        if (!weapon) co_return;
        if (ironSightInput) canTween = false;
        const float k = ob::clamp01(t / d);
        weapon->setLocalPosition(fromPos + (toPos - fromPos) * k);
        // A quaternion and its negative are the same rotation; flipping the sign takes the shorter
        // way, and normalizing restores the unit length that lerp loses.
        weapon->setLocalRotation(
            glm::normalize(glm::lerp(fromRot, glm::dot(fromRot, toRot) < 0 ? -toRot : toRot, k)));
        // Field of view, vignette and time scale ease from their present values, not from a fixed
        // start, so a tween begun midway does not make them jump.
        if (ob::Camera* cam = ob::Camera::main()) cam->fieldOfView = ob::lerp(cam->fieldOfView, fovTo, k);
        if (ob::Transform* v = vignette(*this))
            v->setLocalScale(ob::lerp(v->localScale(), glm::vec3(scaleTo), k));
        engine.time().setTimeScale(ob::lerp(engine.time().timeScale(), timeTo, k));
        co_await ob::nextFrame();
    }
    if (!(weapon = _weaponObject.get())) co_return;
    // The loop ends before a step with k = 1, so the exact end pose is set here.
    weapon->setLocalPosition(toPos);
    weapon->setLocalRotation(toRot);
    // canTween stays false from the start of aiming until the way back has finished.
    if (!ironSightInput) canTween = true;
}

void IronSight::registerType() {
    using S = IronSight;
    ob::registerRecord<S>("IronSight")
        .field("useIronsight", &S::useIronsight)
        .field("tweenPosition", &S::tweenPosition)
        .field("tweenRotation", &S::tweenRotation)
        .field("tweenFOVTo", &S::tweenFOVTo)
        .field("tweenVignetteScaleTo", &S::tweenVignetteScaleTo)
        .field("tweenTimescaleTo", &S::tweenTimescaleTo)
        .field("ironsightTweenDuration", &S::ironsightTweenDuration);
}
