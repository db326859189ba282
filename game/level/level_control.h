#pragma once
// The per-level controller of the gameplay scene, and the owner of the session state: its static fields
// outlive scene reloads and are shared by the screens, the zombies and the player.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/level/missions_data.h"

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

    /// Level table: entry N - 1 describes level N (survival: wave step N). Scene data.
    std::vector<MissionsData> playerMissionInfo;

    /// The live controller: the cached one while it lives, otherwise the first active one found.
    /// nullptr when the loaded scenes hold none.
    static LevelControl* LevelControlInstance();

    /// Puts every static session field back to its start-up default. For tests, which share one process.
    static void resetStaticsForTests();

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();

  private:
    static ob::Ref<LevelControl> instance;
};
