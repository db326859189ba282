/*
 * Sets up the level buttons from saved progress: onCreate handles level 1, which needs no earlier
 * clear, and onStart handles the rest. Two separate records are read. The per-level clear flags
 * decide locks, stars and whether a button can be pressed, while for levels 2 and up the stored
 * kTotalLevelsCleared count decides the current sprite and the star total.
 */
#include "game/frontend/mission_selection_cs.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/prefs/prefs.h"
#include "engine/reflect/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/frontend/stars_appear_animation.h"
#include "game/level/pref_keys.h"

namespace {
// Skips empty references, so an entry may leave out its lock, panel or stars.
void setActive(const ob::Ref<ob::GameObject>& go, bool active) {
    if (go) go->setActive(active);
}
// Only a stored value equal to kTrue counts as cleared.
bool levelCleared(int levelNumber) {
    return ob::prefs::store().getString(PrefKeys::levelClearKey(levelNumber)) == PrefKeys::kTrue;
}
}  // namespace

void MissionSelection_CS::onCreate() {
    // Entry 0 is read without a further check, so an empty list has to stop here.
    if (levelProperties.empty()) return;
    LevelProperties& first = levelProperties[0];
    setActive(first.myLockObj, false);
    setActive(first.myStarsInfoObj, true);
    setButton(first, true);
    // Level 1 has no once-only key: its stars animate at each creation until it is cleared. After
    // that the total is not written here but left to onStart.
    if (!levelCleared(1)) {
        setSprite(first, lvlBtnCurrentSpr);
        setTotal("03");
        animateStars(first);
    } else {
        setSprite(first, lvlBtnUnlockedSpr);
        showFilledStars(first);
    }
}

void MissionSelection_CS::onStart() {
    ob::PrefStore& prefs = ob::prefs::store();
    for (std::size_t i = 1; i < levelProperties.size(); ++i) {
        LevelProperties& level = levelProperties[i];
        const int previous = int(i);  // entry i is level i + 1, unlocked by level i
        if (levelCleared(previous)) {
            setActive(level.myLockObj, false);
            setActive(level.myStarsInfoObj, true);
            setButton(level, true);
            // The key carries the number of the level before: level 1's key guards the animation
            // on level 2's button.
            const std::string onceKey = PrefKeys::levelStarsAnimateJustOnceKey(previous);
            if (prefs.hasKey(onceKey)) {
                showFilledStars(level);
            } else {
                // Stored as the animation is started, so the next screen instance takes the branch
                // above and shows the filled stars at once.
                prefs.setString(onceKey, PrefKeys::kTrue);
                animateStars(level);
            }
        } else {
            setActive(level.myLockObj, true);
            setActive(level.myStarsInfoObj, false);
            setButton(level, false);
        }
        // An exact match, so at most one button in this loop becomes current, whether or not it is
        // locked. A stored count of 2 matches entry 2, which is level 3, and the total becomes 3 *
        // 2 + 3 = 9. With no match the total is left alone.
        if (prefs.getInt(PrefKeys::kTotalLevelsCleared) == previous) {
            setSprite(level, lvlBtnCurrentSpr);
            setTotal(std::to_string(3 * previous + 3));
        } else {
            setSprite(level, lvlBtnUnlockedSpr);
        }
    }
}

void MissionSelection_CS::setButton(LevelProperties& level, bool interactable) {
    if (!level.myLevelBtn) return;
    if (auto* button = level.myLevelBtn->getComponent<ob::ui::Button>()) button->interactable = interactable;
}

void MissionSelection_CS::setSprite(LevelProperties& level, const std::string& sprite) {
    if (!level.myLevelBtn) return;
    if (auto* image = level.myLevelBtn->getComponent<ob::ui::Image>()) image->sprite = sprite;
}

void MissionSelection_CS::showFilledStars(LevelProperties& level) {
    // Stops at the list's end when it holds fewer than three stars. Stars are only switched on
    // here, never off.
    for (std::size_t s = 0; s < 3 && s < level.myFilledStars.size(); ++s)
        setActive(level.myFilledStars[s], true);
}

// Enabling the component is what starts the animation. Callers activate the panel first.
void MissionSelection_CS::animateStars(LevelProperties& level) {
    if (!level.myStarsInfoObj) return;
    if (auto* anim = level.myStarsInfoObj->getComponent<StarsAppearAnimation>()) anim->setEnabled(true);
}

void MissionSelection_CS::setTotal(const std::string& text) {
    if (totalStarsTxt) totalStarsTxt->text = text;
}

void MissionSelection_CS::LevelProperties::registerType() {
    ob::registerRecord<LevelProperties>("MissionSelection_CS.LevelProperties")
        .field("myLevelBtn", &LevelProperties::myLevelBtn)
        .field("myLockObj", &LevelProperties::myLockObj)
        .field("myStarsInfoObj", &LevelProperties::myStarsInfoObj)
        .field("myVideoBtnObj", &LevelProperties::myVideoBtnObj)
        .field("myFilledStars", &LevelProperties::myFilledStars);
}

void MissionSelection_CS::registerType() {
    ob::registerComponent<MissionSelection_CS>("MissionSelection_CS")
        .field("lvlBtnUnlockedSpr", &MissionSelection_CS::lvlBtnUnlockedSpr)
        .field("lvlBtnCurrentSpr", &MissionSelection_CS::lvlBtnCurrentSpr)
        .field("totalStarsTxt", &MissionSelection_CS::totalStarsTxt)
        .field("levelProperties", &MissionSelection_CS::levelProperties)
        .field("videoUnavailableGO", &MissionSelection_CS::videoUnavailableGO);
}
