#pragma once
// The per-level controller of the gameplay scene, and the owner of the session state: its static fields
// outlive scene reloads and are shared by the screens, the zombies and the player.
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "game/level/missions_data.h"

struct PlayedEntry;

class LevelControl : public ob::Component {
public:
    // --- session state: process-wide, kept across scene reloads, defaults set once at start-up ---
    /// The level being played (1-based); in survival mode, the table entry of the current wave.
    static int currentLevelNum;
    /// Kills in this attempt (or wave).
    static int noOfEnemiesKilled;
    /// Index of the player's current weapon.
    static int weaponNumber;
    /// Survival wave counter, from 1; never reset.
    static int currentSurvivalWaveNum;
    /// The last hit was on a head collider.
    static bool isHeadshot;
    /// Fire mode: true for manual, false for auto fire. Kept across levels.
    static bool isManualFire;
    /// The pause screen is up.
    static bool GameStatusPause;
    /// The mission-complete or mission-failed banner is up.
    static bool isMissionCompOrFailed;
    /// True from the level controller's start until the attributes are reset.
    static bool isInGamePlayState;

    // --- scene data (the HUD binder overwrites the HUD references each time a HUD is made) ---
    /// Not read by the game.
    ob::Ref<ob::GameObject> zombiesObject;
    /// Not read by the game.
    ob::Ref<ob::GameObject> crosshairObj;
    /// Shown while auto fire is on.
    ob::Ref<ob::GameObject> autoFireOnBtn;
    /// Shown while manual fire is on.
    ob::Ref<ob::GameObject> autoFireOffBtn;
    /// Carries the Image that shows the current weapon's icon.
    ob::Ref<ob::GameObject> weapon_HUD_gui;
    /// Template of the head-shot effect.
    ob::Ref<ob::GameObject> headshotGO;
    /// Template of the kill-points popup (carries an EnemyDeathScoreUpdater).
    ob::Ref<ob::GameObject> headshotPointsGO;
    /// Damage-direction indicators; at least as long as the HUD's array (the binder fills entry by entry).
    std::vector<ob::Ref<ob::GameObject>> damageHitIndicators;
    /// Not read by the game.
    std::vector<ob::Ref<ob::GameObject>> missionObjectives;
    /// Entry k: the UI atlas sprite name of weapon number k's icon.
    std::vector<std::string> weapon_HUD_sprites;
    /// Not read by the game.
    ob::Ref<ob::AudioClip> missionComplete;
    ob::Ref<ob::AudioClip> missionFail;
    /// HUD labels, handed over by the HUD binder.
    ob::Ref<ob::ui::RichText> enemiesRemainingTxt;
    ob::Ref<ob::ui::RichText> playerHealthTxt;
    ob::Ref<ob::ui::RichText> playerWeaponAmmoTxt;
    ob::Ref<ob::ui::RichText> throwablesAmmoTxt;
    ob::Ref<ob::ui::RichText> healthKitsTxt;
    /// Degrees: the screen rotation of the next damage-direction indicator (written by a biting zombie).
    float HitterAngle = 0.0f;
    /// Level table: entry N - 1 describes level N (survival: wave step N). Scene data.
    std::vector<MissionsData> playerMissionInfo;

    /// The live controller: the cached one while it lives, otherwise the first active one found.
    /// nullptr when the loaded scenes hold none.
    static LevelControl* LevelControlInstance();

    /// Level start: the player at the level's marker and the level's zombies created, then
    /// isInGamePlayState := true. The kits are the player controller's (its start, in levels only).
    void onStart() override;
    /// Writes "currentSurvivalWaveNum: <n>" to the log (debug level: it is once per frame).
    void onUpdate() override;

    /// Destroys every active object tagged "ZedraZombie" (ragdoll parts included). Bound in scene data.
    void destroyReferencedEnmies();
    /// Called by the HUD binder once the HUD's references are in: applies the fire mode, writes the kill
    /// label ("<kills> / <level total>", total 0 when the table has no entry) and the health-kit label.
    void delayStartUpReferences();
    /// Shows icon `weaponNumber` of weapon_HUD_sprites on weapon_HUD_gui's Image; out of range: nothing.
    void changeNextWeaponHUD_gui();
    /// Shows the first existing inactive indicator, rotated to HitterAngle degrees; none free: nothing.
    void showPlayerHitIndicator();
    /// Kill effect: the head-shot effect (only while isHeadshot), then the points popup, both at the
    /// world origin, unrotated, unparented.
    void hitEffectFunc();
    /// Manual fire: isManualFire := true, the auto-on button hidden, the auto-off button shown.
    void switchManualFireControls();
    /// Auto fire: isManualFire := false, the auto-on button shown, the auto-off button hidden.
    void switchAutoFireControls();
    /// Before every attempt and on the menu: kills := 0, isHeadshot := false, isInGamePlayState := false.
    void resetAllAttributes();

    /// The level number this controller placed at its start (0 before it started). Differs from
    /// currentLevelNum once a survival wave has advanced in this scene: the next wave needs a reload.
    int startedLevelNum() const { return startedLevelNum_; }
    /// The start markers, entry N - 1 for level N (scene data).
    const std::vector<ob::Ref<ob::Transform>>& levelStarts() const { return lvlPositions; }

    /// Puts every static session field back to its start-up default. For tests, which share one process.
    static void resetStaticsForTests();

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();

private:
    /// Moves the player to the played entry's marker and creates its zombies; in survival mode a wave
    /// spawner in the scene takes them instead.
    void createLevelZombies();
    /// Creates the entry's zombies at their candidate points (extras past the table's end), with the
    /// entry's health scale.
    void createZombiesOf(const PlayedEntry& played, int levelNum);

    /// The player object; when unset the object tagged "Player" is used.
    ob::Ref<ob::GameObject> Player;
    /// Entry N - 1: the player's start marker of level N; its length is the number of levels.
    std::vector<ob::Ref<ob::Transform>> lvlPositions;

    int startedLevelNum_ = 0;

    static ob::Ref<LevelControl> instance;
};
