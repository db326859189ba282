/*
 * Moves a held weapon through its reload and switch poses with coroutines that write its local
 * transform frame by frame. A start method launches a routine, which raises a busy flag through
 * setReloading or setEquipping, waits out its time and lowers the flag again. Those helpers keep
 * the record's flag and the one on gc_AmmoManager in step; WeaponShooter reads them to hold back
 * fire and aiming. StartEquipSway is given the rest pose, whereas a reload or a lowering builds on
 * the pose the weapon has at that moment.
 */
#include "game/player/weapon_procedural_vantor.h"

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/reflect/registry.h"
#include "game/player/gc_ammo_manager.h"

namespace {

// The record is written even when there is no ammo manager, so a weapon can still tell that it is
// reloading.
void setReloading(ProceduralReload& reload, bool on) {
    reload.currentlyReloading = on;
    if (gc_AmmoManager* ammo = gc_AmmoManager::Instance.get()) ammo->isReloading = on;
}

void setEquipping(ProceduralEquipSway& sway, bool on) {
    sway.isEquipSway = on;
    if (gc_AmmoManager* ammo = gc_AmmoManager::Instance.get()) ammo->isEquipping = on;
}

}  // namespace

// The reload flag is tested first so that switching off a weapon that is not reloading leaves the
// manager's isReloading, which is not this weapon's alone, as it was.
void WeaponProceduralVantor::onDisable() {
    // A routine cut short by the switch must not leave the HUD reloading or switching.
    if (_weaponReload.currentlyReloading) setReloading(_weaponReload, false);
    _equipSway.isEquipSway = false;
}

void WeaponProceduralVantor::StartProceduralReloadVantor() {
    if (weaponType == WeaponType::Melee) return;
    reloadId_ = startRoutine(reloadRoutine());
}

ob::Routine WeaponProceduralVantor::reloadRoutine() {
    ob::Engine& engine = ob::Engine::current();
    setReloading(_weaponReload, true);
    // The waits below can outlast the component, so this handle is tested before the flag is
    // written at the end.
    ob::Ref<WeaponProceduralVantor> self = this;
    if (_weaponReload._ReloadType == AnimationType::Animation) {
        if (ob::WeaponAnimation* anim = _weaponReload.weaponAnimation.get()) {
            anim->crossFade(_weaponReload.reloadAnimationName, 0.1f);
            // The flag stays up for the clip's length; reloadDuration counts only for the
            // procedural move.
            co_await ob::seconds(anim->length(_weaponReload.reloadAnimationName));
        }
    } else if (!DebugTransform) {
        ob::Transform& t = transform();
        const glm::vec3 restPos = t.localPosition();
        const glm::quat restRot = t.localRotation();
        const float d = _weaponReload.reloadDuration;
        const glm::vec3 dipPos = restPos + _weaponReload.ReloadPositionOffset;
        const glm::quat dipRot = restRot * ob::eulerToQuat(_weaponReload.ReloadRotationOffset);
        // The closing apply(1) lands on the target whatever the frame times: 0.3 s at 0.125 s a
        // frame gives k = 0, 0.42, 0.83, then 1. A zero duration skips the loop, and with it the
        // division.
        auto tween = [&](float duration, auto apply) -> ob::Routine {
            for (float e = 0.0f; e < duration; e += engine.time().deltaTime) {
                apply(ob::clamp01(e / duration));
                co_await ob::nextFrame();
            }
            apply(1.0f);
        };
        // Dip and tilt, hold, then back: three reload durations in all.
        co_await tween(d, [&](float k) { t.setLocalPosition(ob::lerp(restPos, dipPos, k)); });
        // With the default 0.75 s the drop above takes 0.75 s, then tilt, hold, tilt back and rise
        // take 0.375 s each, 2.25 s together.
        co_await tween(0.5f * d, [&](float k) { t.setLocalRotation(glm::slerp(restRot, dipRot, k)); });
        co_await ob::seconds(0.5f * d);
        co_await tween(0.5f * d, [&](float k) { t.setLocalRotation(glm::slerp(dipRot, restRot, k)); });
        co_await tween(0.5f * d, [&](float k) { t.setLocalPosition(ob::lerp(dipPos, restPos, k)); });
    }
    if (self) setReloading(_weaponReload, false);
}

void WeaponProceduralVantor::StartEquipSway(const glm::vec3& restPos, const glm::quat& restRot) {
    const glm::vec3 lowPos = restPos + _equipSway.equipPositionOffset;
    const glm::quat lowRot = restRot * ob::eulerToQuat(_equipSway.equipRotationOffset);
    transform().setLocalPosition(lowPos);
    transform().setLocalRotation(lowRot);
    if (WeaponSounds* sounds = _equipSway.weaponSoundProperties)
        sounds->PlayAudio(_equipSway.equipSound.get(), false, transform().position());
    startRoutine(sway(lowPos, lowRot, restPos, restRot));
}

// The offsets are added to the present pose, so a second lowering without a raise between them
// would sink the weapon by another equipPositionOffset.
void WeaponProceduralVantor::StartUnequipSway() {
    const glm::vec3 pos = transform().localPosition();
    const glm::quat rot = transform().localRotation();
    startRoutine(sway(pos, rot, pos + _equipSway.equipPositionOffset,
                      rot * ob::eulerToQuat(_equipSway.equipRotationOffset)));
}

// The poses are taken by value because the routine outlives the call that started it; references
// to the caller's locals would dangle after the first wait.
ob::Routine WeaponProceduralVantor::sway(glm::vec3 fromPos, glm::quat fromRot, glm::vec3 toPos,
                                         glm::quat toRot) {
    ob::Engine& engine = ob::Engine::current();
    setEquipping(_equipSway, true);
    _equipSway.startPos = fromPos;
    _equipSway.endPos = toPos;
    _equipSway.startRot = fromRot;
    _equipSway.endRot = toRot;
    const float d = _equipSway.equipDuration;
    for (float e = 0.0f; e < d; e += engine.time().deltaTime) {
        const float k = ob::clamp01(e / d);
        if (!DebugTransform) {
            transform().setLocalPosition(ob::lerp(fromPos, toPos, k));
            transform().setLocalRotation(glm::slerp(fromRot, toRot, k));
        }
        co_await ob::nextFrame();
    }
    if (!DebugTransform) {
        transform().setLocalPosition(toPos);
        transform().setLocalRotation(toRot);
    }
    setEquipping(_equipSway, false);
}

void ProceduralReload::registerType() {
    using R = ProceduralReload;
    ob::registerRecord<R>("ProceduralReload")
        .field("_ReloadType", &R::_ReloadType)
        .field("ReloadPositionOffset", &R::ReloadPositionOffset)
        .field("ReloadRotationOffset", &R::ReloadRotationOffset)
        .field("reloadDuration", &R::reloadDuration)
        .field("weaponAnimation", &R::weaponAnimation)
        .field("reloadAnimationName", &R::reloadAnimationName);
}

void ProceduralEquipSway::registerType() {
    using S = ProceduralEquipSway;
    // The flag, the sound links and the start and end poses are left out, as they are filled in
    // during play.
    ob::registerRecord<S>("ProceduralEquipSway")
        .field("equipPositionOffset", &S::equipPositionOffset)
        .field("equipRotationOffset", &S::equipRotationOffset)
        .field("equipDuration", &S::equipDuration);
}

void WeaponProceduralVantor::registerType() {
    using W = WeaponProceduralVantor;
    ob::registerComponent<W>("WeaponProceduralVantor")
        .field("weaponType", &W::weaponType)
        .field("_weaponReload", &W::_weaponReload)
        .field("_equipSway", &W::_equipSway)
        .field("DebugTransform", &W::DebugTransform)
        .operation("StartProceduralReloadVantor", &W::StartProceduralReloadVantor);
}
