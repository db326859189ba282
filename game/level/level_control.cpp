/*
 * Keeps the state of a play session in static fields and turns it into HUD changes and kill
 * effects in the loaded scene. Callers set a value first, such as weaponNumber, HitterAngle or
 * isHeadshot, and then call the method that shows it. HUD and effect references may be empty, and
 * the methods here then skip that part while still updating the shared state.
 */
#include "game/level/level_control.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/reflect/registry.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/events/lazy_instance.h"
#include "game/level/played_entry.h"
#include "game/level/pref_keys.h"

int LevelControl::currentLevelNum = 1;
int LevelControl::noOfEnemiesKilled = 0;
int LevelControl::weaponNumber = 0;
int LevelControl::currentSurvivalWaveNum = 1;
bool LevelControl::isHeadshot = false;
bool LevelControl::isManualFire = true;
bool LevelControl::GameStatusPause = false;
bool LevelControl::isMissionCompOrFailed = false;
bool LevelControl::isInGamePlayState = false;
ob::Ref<LevelControl> LevelControl::instance;

namespace {

// Lets the fire-mode switches run when a button is not set.
void setActiveIfSet(const ob::Ref<ob::GameObject>& object, bool active) {
    if (ob::GameObject* go = object.get()) go->setActive(active);
}

}  // namespace

LevelControl* LevelControl::LevelControlInstance() { return findLiveInstance(instance); }

void LevelControl::onUpdate() { ob::log::debug("currentSurvivalWaveNum: ", currentSurvivalWaveNum); }

void LevelControl::destroyReferencedEnmies() {
    ob::Engine& engine = ob::Engine::current();
    for (ob::GameObject* zombie : engine.findObjectsWithTag("ZedraZombie")) engine.destroy(*zombie);
}

void LevelControl::delayStartUpReferences() {
    // The chosen switch writes back the value isManualFire already has; the call is needed to
    // bring a newly made HUD's two buttons in line with it.
    if (isManualFire)
        switchManualFireControls();
    else
        switchAutoFireControls();

    // The kill count is shown as it stands, not reset: 3 kills in an entry of 12 read "3 / 12".
    const int total = currentPlayedEntry(*this).numOfTotalZombies;
    if (ob::ui::RichText* kills = enemiesRemainingTxt.get())
        kills->text = std::to_string(noOfEnemiesKilled) + " / " + std::to_string(total);
    if (ob::ui::RichText* kits = healthKitsTxt.get())
        kits->text = std::to_string(ob::prefs::store().getInt(PrefKeys::kTotalHealthKits));
}

void LevelControl::changeNextWeaponHUD_gui() {
    // The size is cast to int so that the comparison stays signed. With four sprites, numbers 0 to
    // 3 pass, and -1 or 4 leaves the old icon in place.
    if (weaponNumber < 0 || weaponNumber >= int(weapon_HUD_sprites.size())) return;
    ob::GameObject* icon = weapon_HUD_gui.get();
    ob::ui::Image* image = icon ? icon->getComponent<ob::ui::Image>() : nullptr;
    if (!image) return;
    image->sprite = weapon_HUD_sprites[weaponNumber];
}

void LevelControl::showPlayerHitIndicator() {
    for (const ob::Ref<ob::GameObject>& entry : damageHitIndicators) {
        ob::GameObject* indicator = entry.get();
        // An indicator still on display is passed over, so hits in quick succession use different
        // entries: with the first two showing, the third is taken.
        if (!indicator || indicator->activeInHierarchy()) continue;
        // HUD indicators turn in the canvas plane; anything else turns about its own Z.
        if (auto* rect = indicator->getComponent<ob::ui::RectTransform>())
            rect->rotation = HitterAngle;
        else
            indicator->transform().setLocalEulerAngles({0.0f, 0.0f, HitterAngle});
        // Activated after the rotation is set, so it comes up already turned the right way.
        indicator->setActive(true);
        return;
    }
}

void LevelControl::hitEffectFunc() {
    ob::Engine& engine = ob::Engine::current();
    const glm::vec3 origin(0.0f);
    // glm's quaternion constructor takes w first, so this is the identity rotation.
    const glm::quat unrotated(1.0f, 0.0f, 0.0f, 0.0f);
    // Must run before the popup is created: enabling the popup clears isHeadshot, and in the other
    // order the head-shot effect would be lost.
    if (isHeadshot)
        if (ob::GameObject* effect = headshotGO.get()) engine.instantiate(*effect, origin, unrotated);
    // The popup's EnemyDeathScoreUpdater pays the cash and consumes isHeadshot when it is enabled.
    if (ob::GameObject* popup = headshotPointsGO.get()) engine.instantiate(*popup, origin, unrotated);
}

// Works without a HUD too: the flag keeps the choice, and delayStartUpReferences applies it to the
// buttons once they exist.
void LevelControl::switchManualFireControls() {
    isManualFire = true;
    setActiveIfSet(autoFireOnBtn, false);
    setActiveIfSet(autoFireOffBtn, true);
}

void LevelControl::switchAutoFireControls() {
    isManualFire = false;
    setActiveIfSet(autoFireOnBtn, true);
    setActiveIfSet(autoFireOffBtn, false);
}

// Leaves the level, wave, weapon and fire mode alone, so a new attempt keeps them. The pause and
// banner flags also stay as they are.
void LevelControl::resetAllAttributes() {
    noOfEnemiesKilled = 0;
    isHeadshot = false;
    isInGamePlayState = false;
}

// Repeats the initial values from the static definitions above, so a changed default or a new
// static must be entered in both places. Dropping the cached instance keeps one test's controller
// from carrying over to the next.
void LevelControl::resetStaticsForTests() {
    currentLevelNum = 1;
    noOfEnemiesKilled = 0;
    weaponNumber = 0;
    currentSurvivalWaveNum = 1;
    isHeadshot = false;
    isManualFire = true;
    GameStatusPause = false;
    isMissionCompOrFailed = false;
    isInGamePlayState = false;
    instance.reset();
}

// Player and lvlPositions are private, so their addresses can be taken here only because this is a
// member function. The session statics and startedLevelNum_ are not registered.
void LevelControl::registerType() {
    ob::registerComponent<LevelControl>("LevelControl")
        .field("zombiesObject", &LevelControl::zombiesObject)
        .field("crosshairObj", &LevelControl::crosshairObj)
        .field("autoFireOnBtn", &LevelControl::autoFireOnBtn)
        .field("autoFireOffBtn", &LevelControl::autoFireOffBtn)
        .field("weapon_HUD_gui", &LevelControl::weapon_HUD_gui)
        .field("headshotGO", &LevelControl::headshotGO)
        .field("headshotPointsGO", &LevelControl::headshotPointsGO)
        .field("damageHitIndicators", &LevelControl::damageHitIndicators)
        .field("missionObjectives", &LevelControl::missionObjectives)
        .field("Player", &LevelControl::Player)
        .field("lvlPositions", &LevelControl::lvlPositions)
        .field("weapon_HUD_sprites", &LevelControl::weapon_HUD_sprites)
        .field("missionComplete", &LevelControl::missionComplete)
        .field("missionFail", &LevelControl::missionFail)
        .field("enemiesRemainingTxt", &LevelControl::enemiesRemainingTxt)
        .field("playerHealthTxt", &LevelControl::playerHealthTxt)
        .field("playerWeaponAmmoTxt", &LevelControl::playerWeaponAmmoTxt)
        .field("throwablesAmmoTxt", &LevelControl::throwablesAmmoTxt)
        .field("healthKitsTxt", &LevelControl::healthKitsTxt)
        .field("HitterAngle", &LevelControl::HitterAngle)
        .field("playerMissionInfo", &LevelControl::playerMissionInfo)
        .operation("destroyReferencedEnmies", &LevelControl::destroyReferencedEnmies)
        .operation("delayStartUpReferences", &LevelControl::delayStartUpReferences)
        .operation("changeNextWeaponHUD_gui", &LevelControl::changeNextWeaponHUD_gui)
        .operation("showPlayerHitIndicator", &LevelControl::showPlayerHitIndicator)
        .operation("hitEffectFunc", &LevelControl::hitEffectFunc)
        .operation("switchManualFireControls", &LevelControl::switchManualFireControls)
        .operation("switchAutoFireControls", &LevelControl::switchAutoFireControls)
        .operation("resetAllAttributes", &LevelControl::resetAllAttributes);
}
