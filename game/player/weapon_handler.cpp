/*
 * Prepares the player's weapons at the start, then turns each frame's input into switches between
 * them. onStart numbers the entries, hides their objects and shows one; onUpdate reads the
 * player's input record and calls a TryEquip method, which picks the neighbour in the list and
 * starts EquipWeaponCoroutine. The weapon in hand is whichever object is active, as found by
 * outWeapon, and a switch takes its starting index from there. switching_ spans the coroutine's
 * wait and keeps onUpdate from starting a second switch meanwhile.
 */
#include "game/player/weapon_handler.h"

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/trace.h"
#include "engine/input/input_system.h"
#include "engine/reflect/registry.h"
#include "game/player/gc_ammo_manager.h"
#include "game/player/vantor_fps_controller.h"
#include "game/player/weapon_melee.h"
#include "game/player/weapon_procedural_vantor.h"
#include "game/player/weapon_shooter.h"

namespace {

// Used for the first weapon and for each completed switch, so both give the same form of trace
// line.
void traceEquip(const WeaponClassification& w) { ob::trace::emit("weapon equip " + w.WeaponName); }

}  // namespace

void WeaponHandler::onStart() {
    for (int i = 0; i < int(Weapons.size()); ++i) {
        WeaponClassification& w = Weapons[i];
        // The ID equals the list index and is set even for an entry without an object, which the
        // loop then skips.
        w.Weapon_ID = i;
        ob::Transform* t = w.WeaponObject.get();
        if (!t) continue;
        // The pose must be read before place() overwrites it; the flag keeps a later run from
        // recording the placed pose as the original.
        if (!w.hasSetPositions) {
            w.originalWeaponPosition = t->localPosition();
            w.originalWeaponRotation = t->localEulerAngles();
            w.originalWeaponScale = t->localScale();
            w.hasSetPositions = true;
        }
        if (auto* shooter = t->gameObject().getComponent<WeaponShooter>()) {
            shooter->Weapon_ID = i;
            shooter->shooterProperties.ammoCapacity = w.Capacity;
            shooter->shooterProperties.totalAmmo = w.Ammo;
            // With Capacity 15, a CurrentAmmo of 0 loads 15 rounds and a CurrentAmmo of 7 loads 7,
            // so an empty magazine cannot be asked for here.
            shooter->shooterProperties.currentAmmo = w.CurrentAmmo == 0 ? w.Capacity : w.CurrentAmmo;
        }
        if (auto* melee = t->gameObject().getComponent<WeaponMelee>()) melee->Weapon_ID = i;
        t->gameObject().setActive(false);
    }
    if (Weapons.empty()) return;
    // The briefing's recommended weapon comes out first when the list has it.
    int first = startWeapon >= 0 && startWeapon < int(Weapons.size()) ? startWeapon : 0;
    // The match is a case-sensitive search inside the object's name: weaponNumber 1 looks for
    // "M14". There is no break, so the last matching entry wins, and a number outside 0 to 3
    // leaves startWeapon's choice standing.
    for (int i = 0; i < int(Weapons.size()); ++i)
        if (const ob::Transform* t = Weapons[i].WeaponObject.get()) {
            const std::string& name = t->gameObject().name();
            static const char* kNumbered[] = {"Handgun", "M14", "AK", "SMG"};
            const int n = LevelControl::weaponNumber;
            if (n >= 0 && n < 4 && name.find(kNumbered[n]) != std::string::npos) first = i;
        }
    currentWeapon_ID = nextWeapon_ID = first;
    WeaponClassification& w = Weapons[first];
    ob::Transform* t = w.WeaponObject.get();
    if (!t) return;
    place(w);
    if (gc_AmmoManager* ammo = gc_AmmoManager::Instance.get()) ammo->Initialize(t, w.UIIcon);
    t->gameObject().setActive(true);
    traceEquip(w);
}

// Judges by the active flag, not by currentWeapon_ID. While a switch waits for the old weapon to
// be lowered, that old weapon is still the answer.
int WeaponHandler::outWeapon() const {
    for (int i = 0; i < int(Weapons.size()); ++i)
        if (const ob::Transform* t = Weapons[i].WeaponObject.get(); t && t->gameObject().activeSelf())
            return i;
    return -1;
}

// The rotation also goes into the recoil record's defRot, so the recoil's rest pose and the
// transform agree; change both together.
void WeaponHandler::place(WeaponClassification& w) {
    ob::Transform* t = w.WeaponObject.get();
    if (!t) return;
    t->setLocalPosition(w.WeaponPosition);
    t->setLocalEulerAngles(w.WeaponRotation);
    t->setLocalScale(w.WeaponScale);
    if (auto* shooter = t->gameObject().getComponent<WeaponShooter>())
        shooter->recoilProperties.defRot = w.WeaponRotation;
    if (auto* melee = t->gameObject().getComponent<WeaponMelee>())
        melee->recoilProperties.defRot = w.WeaponRotation;
}

void WeaponHandler::onUpdate() {
    VantorFPSController* player = VantorFPSController::Instance.get();
    if (!player) return;
    const VantorFPSInputs& in = player->Inputs;
    // Read ahead of the checks below, so the field follows the wheel even in frames where no
    // switch is allowed.
    scrollWheelInput = ob::gameInput().getAxis(in.mouseScrollWheel);
    const gc_AmmoManager* ammo = gc_AmmoManager::Instance.get();
    if (switching_ || outWeapon() < 0 || Weapons.size() == 1) return;
    if (ammo && (ammo->isReloading || ammo->isEquipping || ammo->isThrowing)) return;
    // The previous-weapon button also steps forward.
    if (in.nextWeaponInput || in.previousWeaponInput || scrollWheelInput > 0.0f)
        TryEquipNextWeapon();
    else if (scrollWheelInput < 0.0f)
        TryEquipPreviousWeapon();
}

// Wraps at the end of the list: with four weapons, index 3 gives 3 + 1 = 4, which is out of range,
// so 0 comes next. Aiming is ended on the old weapon before it is lowered.
void WeaponHandler::TryEquipNextWeapon() {
    const int out = outWeapon();
    if (out < 0) return;
    if (ob::Transform* t = Weapons[out].WeaponObject.get())
        if (auto* shooter = t->gameObject().getComponent<WeaponShooter>()) shooter->requestIronSight(false);
    currentWeapon_ID = out;
    nextWeapon_ID = currentWeapon_ID + 1 < int(Weapons.size()) ? currentWeapon_ID + 1 : 0;
    startRoutine(EquipWeaponCoroutine(currentWeapon_ID, nextWeapon_ID));
}

// The mirror of TryEquipNextWeapon: from index 0 the step gives -1, which becomes the last index,
// 3 in a list of four.
void WeaponHandler::TryEquipPreviousWeapon() {
    const int out = outWeapon();
    if (out < 0) return;
    if (ob::Transform* t = Weapons[out].WeaponObject.get())
        if (auto* shooter = t->gameObject().getComponent<WeaponShooter>()) shooter->requestIronSight(false);
    currentWeapon_ID = out;
    nextWeapon_ID = out - 1 >= 0 ? out - 1 : int(Weapons.size()) - 1;
    startRoutine(EquipWeaponCoroutine(currentWeapon_ID, nextWeapon_ID));
}

ob::Routine WeaponHandler::EquipWeaponCoroutine(int from_Weapon_ID, int to_Weapon_ID) {
    if (from_Weapon_ID < 0 || to_Weapon_ID < 0 || from_Weapon_ID >= int(Weapons.size()) ||
        to_Weapon_ID >= int(Weapons.size()))
        co_return;
    switching_ = true;
    ob::Ref<ob::Transform> from = Weapons[from_Weapon_ID].WeaponObject;
    ob::Ref<ob::Transform> to = Weapons[to_Weapon_ID].WeaponObject;
    gc_AmmoManager* ammo = gc_AmmoManager::Instance.get();
    if (ammo) ammo->Initialize(to.get(), Weapons[to_Weapon_ID].UIIcon);
    // Stays 0 when the old weapon has no sway component, so nothing is waited out for a lowering
    // that does not happen.
    float wait = 0.0f;
    if (from)
        if (auto* bob = from->gameObject().getComponent<WeaponProceduralVantor>()) {
            bob->StartUnequipSway();
            wait = bob->_equipSway.equipDuration;
        }
    co_await ob::seconds(wait);
    if (to) {
        // The entry is looked up after the wait, and both object references are tested again,
        // since either object may have gone in the meantime.
        WeaponClassification& w = Weapons[to_Weapon_ID];
        place(w);
        // Hiding comes before showing. When both indices are the same, as in a list of one, the
        // opposite order would leave the weapon hidden.
        if (from) from->gameObject().setActive(false);
        to->gameObject().setActive(true);
        if (auto* bob = to->gameObject().getComponent<WeaponProceduralVantor>())
            bob->StartEquipSway(w.WeaponPosition, ob::eulerToQuat(w.WeaponRotation));
        currentWeapon_ID = to_Weapon_ID;
        traceEquip(w);
    }
    // Reached with or without a target object; if it stayed set, onUpdate would accept no further
    // switch.
    switching_ = false;
}

void WeaponClassification::registerType() {
    using W = WeaponClassification;
    // Weapon_ID, the original pose and hasSetPositions are not registered; onStart fills them.
    ob::registerRecord<W>("WeaponClassification")
        .field("WeaponObject", &W::WeaponObject)
        .field("WeaponType", &W::WeaponType)
        .field("Ammo", &W::Ammo)
        .field("Capacity", &W::Capacity)
        .field("CurrentAmmo", &W::CurrentAmmo)
        .field("WeaponName", &W::WeaponName)
        .field("UIIcon", &W::UIIcon)
        .field("WeaponPosition", &W::WeaponPosition)
        .field("WeaponRotation", &W::WeaponRotation)
        .field("WeaponScale", &W::WeaponScale);
}

void WeaponHandler::registerType() {
    ob::registerComponent<WeaponHandler>("WeaponHandler")
        .field("Weapons", &WeaponHandler::Weapons)
        .field("startWeapon", &WeaponHandler::startWeapon)
        .operation("TryEquipNextWeapon", &WeaponHandler::TryEquipNextWeapon)
        .operation("TryEquipPreviousWeapon", &WeaponHandler::TryEquipPreviousWeapon);
}
