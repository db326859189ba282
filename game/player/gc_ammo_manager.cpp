/*
 * Keeps working copies of the loaded, spare and capacity counts of the weapon in hand and writes
 * changes back to that weapon's Shoot record. Initialize loads the copies when a weapon comes out,
 * and firing, pick-ups and reloads then change them and refresh the HUD label. onUpdate turns a
 * reload press or a shot on an empty magazine into ReloadCurrentWeapon. Because the record is kept
 * in step, a gun that is put away and taken out again returns with the counts it had.
 */
#include "game/player/gc_ammo_manager.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/trace.h"
#include "engine/reflect/registry.h"
#include "game/events/lazy_instance.h"
#include "game/extras/inventory.h"
#include "game/extras/powerups_manager.h"
#include "game/player/gc_state_manager.h"
#include "game/player/vantor_fps_controller.h"
#include "game/player/weapon_procedural_vantor.h"
#include "game/player/weapon_shooter.h"

ob::Ref<gc_AmmoManager> gc_AmmoManager::Instance;

void gc_AmmoManager::onCreate() {
    Instance = this;
    findWidgets();
}

LevelControl* gc_AmmoManager::LevelControlInstanceHandler() {
    return lazyInstance(LevelControlInstance, &LevelControl::LevelControlInstance);
}

void gc_AmmoManager::findWidgets() {
    // The HUD is made again on every resume: the widgets are looked up whenever the last ones are gone.
    ob::Engine& engine = ob::Engine::current();
    if (!currentWeaponImage)
        if (ob::GameObject* go = engine.find("CurrentWeaponImage"))
            currentWeaponImage = go->getComponent<ob::ui::Image>();
    if (!currentWeaponCurrentAmmoText)
        if (ob::GameObject* go = engine.find("currentWeaponCurrentAmmoText"))
            currentWeaponCurrentAmmoText = go->getComponent<ob::ui::Graphic>();
    if (!currentWeaponTotalAmmoText)
        if (ob::GameObject* go = engine.find("currentWeaponTotalAmmoText"))
            currentWeaponTotalAmmoText = go->getComponent<ob::ui::Graphic>();
    if (!WeaponHUD)
        if (ob::GameObject* go = engine.find("WeaponHUD"))
            WeaponHUD = go->getComponent<ob::ui::CanvasGroup>();
}

WeaponShooter* gc_AmmoManager::shooter() { return currentShooter_.get(); }

Shoot* gc_AmmoManager::currentWeaponShooterProperties() {
    WeaponShooter* s = shooter();
    return s ? &s->shooterProperties : nullptr;
}

void gc_AmmoManager::setTextAlpha(float alpha) {
    for (ob::Ref<ob::ui::Graphic>* text : {&currentWeaponCurrentAmmoText, &currentWeaponTotalAmmoText})
        if (ob::ui::Graphic* g = text->get()) g->color.a = alpha;
}

void gc_AmmoManager::Initialize(ob::Transform* weapon, const std::string& icon) {
    findWidgets();
    _currentWeapon = weapon;
    // Cleared before the type is known, so with a melee weapon or none
    // currentWeaponShooterProperties gives nullptr and no count is written into the previous gun's
    // record.
    currentShooter_.reset();
    if (!weapon) return;
    const std::string& name = weapon->gameObject().name();
    // The first part found anywhere in the object's name decides, in this order; a name with none
    // of them leaves weaponNumber as it was.
    for (auto [part, number] : {std::pair{"Handgun", 0}, {"M14", 1}, {"AK", 2}, {"SMG", 3}})
        if (name.find(part) != std::string::npos) {
            LevelControl::weaponNumber = number;
            break;
        }
    if (ob::ui::Image* image = currentWeaponImage.get()) image->sprite = icon;
    if (ob::ui::CanvasGroup* hud = WeaponHUD.get()) hud->alpha = 1.0f;
    const WeaponProceduralVantor* bob = weapon->gameObject().getComponent<WeaponProceduralVantor>();
    const WeaponType type = bob ? bob->weaponType : WeaponType::Shooter;
    if (type == WeaponType::Shooter) {
        currentShooter_ = weapon->gameObject().getComponent<WeaponShooter>();
        if (Shoot* s = currentWeaponShooterProperties()) {
            currentWeaponTotalAmmo = s->totalAmmo;
            currentWeaponCapacity = s->ammoCapacity;
            currentWeaponCurrentAmmo = s->currentAmmo;
        }
        SetAmmoUI();
        setTextAlpha(1.0f);
    } else if (type == WeaponType::Melee) {
        setTextAlpha(0.0f);
    }
}

void gc_AmmoManager::SetAmmoUI() {
    LevelControl* level = LevelControlInstanceHandler();
    if (!level) return;
    if (ob::ui::RichText* text = level->playerWeaponAmmoTxt.get())
        text->text = std::to_string(currentWeaponCurrentAmmo) + "/" + std::to_string(currentWeaponTotalAmmo);
}

// Under infinite ammunition the count is still copied and shown, just not lowered. Firing the last
// round returns 0, the same as an empty magazine, so the result alone does not tell whether a
// round was spent.
int gc_AmmoManager::ReduceAmmo() {
    if (currentWeaponCurrentAmmo < 1) return 0;
    if (!infiniteAmmoActive()) --currentWeaponCurrentAmmo;
    if (Shoot* s = currentWeaponShooterProperties()) s->currentAmmo = currentWeaponCurrentAmmo;
    SetAmmoUI();
    return currentWeaponCurrentAmmo;
}

void gc_AmmoManager::AddSpareAmmo(int rounds) {
    Shoot* s = currentWeaponShooterProperties();
    if (!s || rounds <= 0) return;
    currentWeaponTotalAmmo += rounds;
    s->totalAmmo = currentWeaponTotalAmmo;
    SetAmmoUI();
}

// Takes the missing rounds from the spare count at once but only returns the new loaded count, so
// the caller has to store it, as ReloadAmmo does. With 7 loaded of 30 and 50 spare, 23 move over,
// giving 30 loaded and 27 spare; with 10 spare the result is 17 and the spare count drops to 0.
int gc_AmmoManager::GetCurrentAmmo() {
    const int loaded = currentWeaponCurrentAmmo, capacity = currentWeaponCapacity;
    int& spare = currentWeaponTotalAmmo;
    int result = 0;
    if (loaded == capacity) {
        result = loaded;
    } else if (loaded >= 0 && loaded < capacity) {
        const int missing = capacity - loaded;
        if (spare >= missing) {
            spare -= missing;
            result = capacity;
        } else {
            result = loaded + spare;
            spare = 0;
        }
    } else {
        return 0;
    }
    if (Shoot* s = currentWeaponShooterProperties()) s->totalAmmo = spare;
    return result;
}

int gc_AmmoManager::ReloadAmmo() {
    currentWeaponCurrentAmmo = GetCurrentAmmo();
    if (Shoot* s = currentWeaponShooterProperties()) s->currentAmmo = currentWeaponCurrentAmmo;
    SetAmmoUI();
    return currentWeaponCurrentAmmo;
}

void gc_AmmoManager::ReloadCurrentWeapon() {
    // The press is used up even when equipping turns the reload away, so it does not take effect
    // later.
    if (VantorFPSController* player = VantorFPSController::Instance.get()) player->Inputs.reloadInput = false;
    if (isEquipping) return;
    WeaponShooter* s = shooter();
    if (s && s->weaponSoundProperties.reloadSound)
        s->weaponSoundProperties.PlayAudio(s->weaponSoundProperties.reloadSound.get(), false,
                                           s->transform().position());
    // The counts change here at once; the reload motion started below does not delay them.
    ReloadAmmo();
    if (s) ob::trace::emit("weapon reload " + s->WeaponName);
    if (ob::Transform* weapon = _currentWeapon.get())
        if (auto* bob = weapon->gameObject().getComponent<WeaponProceduralVantor>())
            bob->StartProceduralReloadVantor();
}

void gc_AmmoManager::onUpdate() {
    // A new HUD is bound after the weapon came out: give it the counts.
    if (LevelControl* level = LevelControlInstanceHandler();
        level && level->playerWeaponAmmoTxt.get() != shownOn_.get()) {
        // Remembering the label makes this run once per new HUD instead of every frame.
        shownOn_ = level->playerWeaponAmmoTxt;
        if (_currentWeapon && currentShooter_) SetAmmoUI();
    }
    // With no spare rounds neither reload path below runs, and an empty gun that is fired keeps
    // its Firing state here.
    if (!_currentWeapon || isEquipping || inventoryIsOpen() || currentWeaponTotalAmmo == 0) return;
    VantorFPSController* player = VantorFPSController::Instance.get();
    // A melee weapon leaves the last gun's counts in place, so the reloads need this flag as well
    // as the counts.
    const bool firearm = shooter() != nullptr;
    if (player && player->Inputs.reloadInput && !isReloading &&
        currentWeaponCurrentAmmo < currentWeaponCapacity && firearm)
        ReloadCurrentWeapon();
    gc_StateManager* sensor = gc_StateManager::Instance.get();
    if (sensor && sensor->currentWeaponState == WeaponState::Firing && currentWeaponCurrentAmmo == 0) {
        // Pulling the trigger on an empty magazine reloads.
        sensor->currentWeaponState = WeaponState::Reloading;
        if (!isReloading && firearm) ReloadCurrentWeapon();
    }
}

void gc_AmmoManager::registerType() { ob::registerComponent<gc_AmmoManager>("gc_AmmoManager"); }
