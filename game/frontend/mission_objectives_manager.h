#pragma once
// The objective briefing shown before a mission: the level's two objective lines and the weapon
// recommended for its tier of levels.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

/// One level's briefing: entries 0 and 1 are its two objective lines.
struct MissionsObjectives {
    std::vector<std::string> missionObjectives;

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();
};

class MissionObjectivesManager : public ob::Component {
public:
    /// Number of recommendation tiers (and of gunSprites and gunNames entries).
    static constexpr int kTierCount = 5;

    ob::Ref<ob::ui::Text> MissionObjectiveTxt1;
    ob::Ref<ob::ui::Text> MissionObjectiveTxt2;
    ob::Ref<ob::ui::Text> gunNamesTxt;
    ob::Ref<ob::ui::Image> GunIcon;
    /// Sprite names, one per tier.
    std::vector<std::string> gunSprites;
    /// Weapon names, one per tier.
    std::vector<std::string> gunNames;
    /// Entry L - 1 for level L.
    std::vector<MissionsObjectives> missionObjectivesText;

    /// Fills the briefing for LevelControl::currentLevelNum.
    void onEnable() override;
    /// Shows the weapon of tier `missionNumber` (0..kTierCount - 1; others change nothing).
    void changeRecommendedWeaponInfo(int missionNumber);

    /// The recommendation tier of a level: 1-4 → 0, 5-8 → 1, 9-12 → 2, 13-16 → 3, 17 and up → 4.
    static int recommendationTier(int levelNumber);

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();
};
