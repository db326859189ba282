#pragma once
// The mission-selection screen: per level button, its lock, stars panel, interactable flag and sprite
// from the saved progress, and the star total. Evaluated once per screen instance; presses are wired
// in the scene.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

class MissionSelection_CS : public ob::Component {
public:
    /// One level button's parts.
    struct LevelProperties {
        /// Carries a Button and an Image.
        ob::Ref<ob::GameObject> myLevelBtn;
        ob::Ref<ob::GameObject> myLockObj;
        /// The stars panel; its StarsAppearAnimation (disabled in the scene) plays when enabled.
        ob::Ref<ob::GameObject> myStarsInfoObj;
        /// Held, never changed here.
        ob::Ref<ob::GameObject> myVideoBtnObj;
        /// Entries 0, 1 and 2 are used.
        std::vector<ob::Ref<ob::GameObject>> myFilledStars;

        /// Describes the type's fields and operations to the registry; called from registerGameTypes.
        static void registerType();
    };

    /// Sprite name for unlocked buttons that are not the current one (also under a lock).
    std::string lvlBtnUnlockedSpr;
    /// Sprite name for the current level's button.
    std::string lvlBtnCurrentSpr;
    /// The star total, in decimal.
    ob::Ref<ob::ui::Text> totalStarsTxt;
    /// Entry i is level i + 1; at least one entry.
    std::vector<LevelProperties> levelProperties;
    /// Held, never changed here.
    ob::Ref<ob::GameObject> videoUnavailableGO;

    /// Level 1: always playable; current until it is completed.
    void onCreate() override;
    /// Levels 2 and up: unlocked once the level before is completed; the current one by the stored count.
    void onStart() override;

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();

private:
    void setButton(LevelProperties& level, bool interactable);
    void setSprite(LevelProperties& level, const std::string& sprite);
    void showFilledStars(LevelProperties& level);
    void animateStars(LevelProperties& level);
    void setTotal(const std::string& text);
};
