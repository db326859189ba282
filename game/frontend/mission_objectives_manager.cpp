/*
 * Fills the briefing from the current level number at each enabling. The number picks the
 * objective lines directly, and is also reduced to a tier that picks the weapon's name and sprite.
 * Labels and icon are written only when there is data for them; otherwise they keep what they
 * showed before.
 */
#include "game/frontend/mission_objectives_manager.h"

#include "engine/core/log.h"
#include "engine/reflect/registry.h"
#include "game/level/level_control.h"

void MissionObjectivesManager::onEnable() {
    const int level = LevelControl::currentLevelNum;
    // Without the lower bound, level 0 would pass the size test and then index far outside the
    // list, because level - 1 is cast to an unsigned type.
    if (level >= 1 && std::size_t(level) <= missionObjectivesText.size()) {
        const std::vector<std::string>& lines =
            missionObjectivesText[std::size_t(level - 1)].missionObjectives;
        if (MissionObjectiveTxt1 && lines.size() > 0) MissionObjectiveTxt1->text = lines[0];
        if (MissionObjectiveTxt2 && lines.size() > 1) MissionObjectiveTxt2->text = lines[1];
    } else {
        ob::log::warning("no mission objectives for level ", level);
    }
    // Runs even when the level has no objectives, so the weapon is still shown.
    changeRecommendedWeaponInfo(recommendationTier(level));
}

void MissionObjectivesManager::changeRecommendedWeaponInfo(int missionNumber) {
    // Negative values must be turned away before the unsigned cast. Tiers that are too high fail
    // the size tests below, made separately for sprite and name.
    if (missionNumber < 0) return;
    const std::size_t tier = std::size_t(missionNumber);
    if (GunIcon && tier < gunSprites.size()) GunIcon->sprite = gunSprites[tier];
    if (gunNamesTxt && tier < gunNames.size()) gunNamesTxt->text = gunNames[tier];
}

// The first bound that fits wins: level 9 fails 4 and 8, passes 12 and gives tier 2. Levels below
// 1 also fall into tier 0.
int MissionObjectivesManager::recommendationTier(int levelNumber) {
    if (levelNumber <= 4) return 0;
    if (levelNumber <= 8) return 1;
    if (levelNumber <= 12) return 2;
    if (levelNumber <= 16) return 3;
    return 4;
}

void MissionsObjectives::registerType() {
    ob::registerRecord<MissionsObjectives>("MissionsObjectives")
        .field("missionObjectives", &MissionsObjectives::missionObjectives);
}

void MissionObjectivesManager::registerType() {
    ob::registerComponent<MissionObjectivesManager>("MissionObjectivesManager")
        .field("MissionObjectiveTxt1", &MissionObjectivesManager::MissionObjectiveTxt1)
        .field("MissionObjectiveTxt2", &MissionObjectivesManager::MissionObjectiveTxt2)
        .field("gunNamesTxt", &MissionObjectivesManager::gunNamesTxt)
        .field("GunIcon", &MissionObjectivesManager::GunIcon)
        .field("gunSprites", &MissionObjectivesManager::gunSprites)
        .field("gunNames", &MissionObjectivesManager::gunNames)
        .field("missionObjectivesText", &MissionObjectivesManager::missionObjectivesText)
        .operation("changeRecommendedWeaponInfo", &MissionObjectivesManager::changeRecommendedWeaponInfo);
}
