/*
 * A trigger contact is filtered down to the player's body and passed to Collect, which branches on
 * the kind and hands the amount to the ammo manager, the stored preferences, the grenade handler
 * or the power-ups manager. It then emits a trace line, plays the pick-up voice clip and destroys
 * the object. The receivers are reached through static instances, and each is checked for null
 * because a level may lack it.
 */
#include "game/extras/pickup.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/prefs/prefs.h"
#include "engine/reflect/registry.h"
#include "game/extras/throwables_handler.h"
#include "game/level/level_control.h"
#include "game/level/pref_keys.h"
#include "game/player/gc_ammo_manager.h"
#include "game/player/gc_player_dialogues_manager.h"
#include "game/player/vantor_fps_controller.h"
#include "game/player/weapon_handler.h"
#include "game/player/weapon_shooter.h"

namespace {

// The player's body, not his awareness sensor (a trigger under him that can reach 20 m).
bool isPlayer(const ob::Collider& c) {
    if (c.isTrigger) return false;
    // The tag may sit on any ancestor, so a collider on a child of the player counts as well.
    for (const ob::Transform* t = &c.transform(); t; t = t->parent())
        if (t->gameObject().compareTag("Player")) return true;
    return false;
}

// Prefers the weapon that is out, through the ammo manager. Without current shooter properties it
// searches the handler's list in order and adds to the first entry that has a WeaponShooter; if
// there is none, the rounds are dropped.
void giveRounds(int rounds) {
    gc_AmmoManager* ammo = gc_AmmoManager::Instance.get();
    if (ammo && ammo->currentWeaponShooterProperties()) {
        ammo->AddSpareAmmo(rounds);
        return;
    }
    // A melee weapon is out: the rounds go to the first firearm of the list.
    VantorFPSController* player = VantorFPSController::Instance.get();
    WeaponHandler* handler = player ? player->gameObject().getComponent<WeaponHandler>() : nullptr;
    if (!handler) return;
    for (WeaponClassification& w : handler->Weapons) {
        WeaponShooter* gun =
            w.WeaponObject ? w.WeaponObject->gameObject().getComponent<WeaponShooter>() : nullptr;
        if (!gun) continue;
        gun->shooterProperties.totalAmmo += rounds;
        return;
    }
}

// The stored preference holds the real count and the label is only a copy of it, so kits are still
// saved when no level or label exists. No upper limit is applied.
void giveKits(int kits) {
    ob::PrefStore& prefs = ob::prefs::store();
    const int now = prefs.getInt(PrefKeys::kTotalHealthKits) + kits;
    prefs.setInt(PrefKeys::kTotalHealthKits, now);
    if (LevelControl* level = LevelControl::LevelControlInstance())
        if (ob::ui::RichText* label = level->healthKitsTxt.get()) label->text = std::to_string(now);
}

}  // namespace

const char* pickupName(const Pickup& p) {
    switch (p.kind) {
        case PickupKind::Ammo:
            return "ammo";
        case PickupKind::HealthKit:
            return "healthkit";
        case PickupKind::Grenade:
            return "grenade";
        case PickupKind::Powerup:
            return powerupName(p.powerup);
    }
    // Reached only if kind holds a value outside the enum, for example from a cast.
    return "ammo";
}

void Pickup::onStart() {
    // The pick-up stays when the roll is below the chance: at 0.25 a roll of 0.1 keeps it and 0.6
    // removes it. At 1 or more the test stops early and draws no random number.
    if (appearChance < 1.0f && ob::gameRandom().value() >= appearChance)
        ob::Engine::current().destroy(gameObject());
}

void Pickup::onTriggerEnter(ob::Collider& other) {
    if (isPlayer(other)) Collect();
}

// Does not check who is collecting; that test is made only in onTriggerEnter, so a direct call
// always gives to the player.
void Pickup::Collect() {
    if (gameObject().destroyPending()) return;  // two contacts in one step take it once
    switch (kind) {
        case PickupKind::Ammo:
            giveRounds(amount);
            break;
        case PickupKind::HealthKit:
            giveKits(amount);
            break;
        case PickupKind::Grenade:
            // Without a handler nothing is added, yet the pick-up is still used up below. The
            // power-up case behaves the same way.
            if (ThrowablesHandler* t = ThrowablesHandler::Instance.get()) t->AddGrenades(amount);
            break;
        case PickupKind::Powerup:
            if (PowerupsManager* m = PowerupsManager::Instance.get()) m->Activate(powerup);
            break;
    }
    ob::trace::emit(std::string("pickup ") + pickupName(*this));
    if (gc_PlayerDialoguesManager* voice = gc_PlayerDialoguesManager::Instance.get())
        voice->PlayDialogueClip(gc_PlayerDialoguesManager::DialogueType::Pickup);
    // Comes last because the trace line above still reads this component. From here on
    // destroyPending() guards against a second collection.
    ob::Engine::current().destroy(gameObject());
}

void Pickup::registerType() {
    ob::registerEnum<PickupKind>({{"Ammo", PickupKind::Ammo},
                                  {"HealthKit", PickupKind::HealthKit},
                                  {"Grenade", PickupKind::Grenade},
                                  {"Powerup", PickupKind::Powerup}});
    ob::registerComponent<Pickup>("Pickup")
        .field("kind", &Pickup::kind)
        .field("powerup", &Pickup::powerup)
        .field("amount", &Pickup::amount)
        .field("appearChance", &Pickup::appearChance)
        .operation("Collect", &Pickup::Collect);
}
