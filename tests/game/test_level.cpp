// Session state and level table: the survival wave advance, preference keys, and the level records as
// scenes describe them.
#include <limits>

#include "engine/core/math.h"
#include "engine/render/light.h"
#include "engine/render/render_environment.h"
#include "game/events/game_events_manager.h"
#include "game/level/level_control.h"
#include "game/level/level_lighting.h"
#include "game/level/mode_selection_manager.h"
#include "game/level/played_entry.h"
#include "game/level/pref_keys.h"
#include "game/level/survival_wave_rule.h"
#include "game_fixture.h"

using namespace gametest;

namespace {

struct WaveCase {
    const char* name;
    std::string mode;
    int level;  // currentLevelNum before the kill
    int kills;  // noOfEnemiesKilled, the kill already counted
    bool advances;
};

void PrintTo(const WaveCase& c, std::ostream* os) { *os << c.name; }

class SurvivalWaveRule : public GameTest, public ::testing::WithParamInterface<WaveCase> {
protected:
    void SetUp() override {
        // Entry totals 3, 5, 7: level N plays entry N - 1.
        LevelControl& level = engine.createObject("LevelControl").addComponent<LevelControl>();
        // The first field is the entry's zombie total, against which the rule compares the kills;
        // the rest is left at zero or empty.
        for (int total : {3, 5, 7}) level.playerMissionInfo.push_back(MissionsData{total, 0, 0.0f, {}});
        GameEvent& wave = channel("SurvivalWaveNum");
        engine.createObject("GameEventsManager").addComponent<GameEventsManager>().SurvivalWaveNum = &wave;
        // Its name in the journal stands for one raise of the wave channel, so the test can tell
        // an advance that raised once from one that raised twice or not at all.
        listener("WaveBanner", wave);
    }
};

TEST_P(SurvivalWaveRule, AdvancesOnlyInSurvivalModeWhenTheKillsEqualTheEntryTotal) {
    const WaveCase& c = GetParam();
    ModeSelectionManager::currentMode = c.mode;
    LevelControl::currentLevelNum = c.level;
    LevelControl::noOfEnemiesKilled = c.kills;
    // Starts at a value unlike the level in the main cases, so a mix-up of the two counters shows:
    // from level 2 an advance must give wave 5 and level 3.
    LevelControl::currentSurvivalWaveNum = 4;

    EXPECT_EQ(applySurvivalWaveAdvance(), c.advances);
    if (c.advances) {
        EXPECT_EQ(LevelControl::currentSurvivalWaveNum, 5);
        EXPECT_EQ(LevelControl::noOfEnemiesKilled, 0);
        EXPECT_EQ(LevelControl::currentLevelNum, c.level + 1) << "the next wave plays the next entry";
        EXPECT_EQ(journal(), (std::vector<std::string>{"WaveBanner"})) << "SurvivalWaveNum raised once";
    } else {
        // A refused advance leaves all three counters and the journal as they were; a kill count
        // reset here would lose progress in the current wave.
        EXPECT_EQ(LevelControl::currentSurvivalWaveNum, 4);
        EXPECT_EQ(LevelControl::noOfEnemiesKilled, c.kills);
        EXPECT_EQ(LevelControl::currentLevelNum, c.level);
        EXPECT_TRUE(journal().empty());
    }
}

// Level 2 plays entry 1, with a total of 5: 5 kills advance, 4 and 6 do not, since the totals must
// be equal, and 3 is the total of entry 0. Level 4 is past the three entries and takes entry 0
// with 3 + ceil(3/4) = 4. The rows with 0 kills make sure that a missing entry, or a level past
// the table, is not mistaken for a wave whose total of 0 has been reached.
INSTANTIATE_TEST_SUITE_P(
    Cases, SurvivalWaveRule,
    ::testing::Values(WaveCase{"ModeUnset", "", 2, 5, false},
                      WaveCase{"SurvivalFifthKillOfFive", "SurvivalMode", 2, 5, true},
                      WaveCase{"SurvivalFourthKillOfFive", "SurvivalMode", 2, 4, false},
                      WaveCase{"SurvivalKillsPastTheTotal", "SurvivalMode", 2, 6, false},
                      WaveCase{"SurvivalOtherEntrysTotal", "SurvivalMode", 2, 3, false},
                      WaveCase{"SurvivalFirstEntry", "SurvivalMode", 1, 3, true},
                      WaveCase{"MissionMode", "MissionMode", 2, 5, false},
                      WaveCase{"ModeInOtherCase", "survivalmode", 2, 5, false},
                      WaveCase{"LevelPastTheTable", "SurvivalMode", 4, 0, false},
                      // Past the end: entry 1 again (total 3) with a quarter more.
                      WaveCase{"PastTheTableAtItsEndlessTotal", "SurvivalMode", 4, 4, true},
                      WaveCase{"PastTheTableAtTheEntrysOwnTotal", "SurvivalMode", 4, 3, false},
                      WaveCase{"LevelZero", "SurvivalMode", 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Survival is endless: past the table's end the last three entries come round again, each round with a
// quarter more zombies (rounded up, at most 60) and half again their health (at most ×8).
TEST(PlayedEntry, SurvivalRepeatsTheLastEntriesWithMoreAndTougherZombiesAndNeverReadsOutOfRange) {
    std::vector<MissionsData> table;
    // Five entries, so the two that play once (indices 0 and 1) can be told from the last three,
    // which repeat.
    for (int total : {3, 4, 6, 7, 9}) table.push_back(MissionsData{total, 0, 0.0f, {}});
    struct Case {
        int level;
        bool endless;
        int entry;  // -1: none
        // 0 for a level inside the table, then 1 for the first repeat of the last three entries, 2
        // for the next.
        int round;
        int total;
        float health;
    };
    // For a level past the five entries, k = level - 6 gives the entry 2 + k % 3 and the round k /
    // 3 + 1. Level 14: k = 8, entry 4, round 3, total 9 + ceil(27/4) = 16, health 1 + 3 * 0.5 =
    // 2.5. Level 1000: k = 994, entry 3, round 332, where both caps apply. The largest int checks
    // the arithmetic itself: its round is 715827881, and 7 times that no longer fits in 32 bits.
    for (const Case c :
         {Case{1, true, 0, 0, 3, 1.0f}, Case{5, true, 4, 0, 9, 1.0f}, Case{5, false, 4, 0, 9, 1.0f},
          Case{6, false, -1, 0, 0, 1.0f},  // mission mode past the end: nothing
          Case{0, true, -1, 0, 0, 1.0f}, Case{-3, true, -1, 0, 0, 1.0f},
          Case{6, true, 2, 1, 8, 1.5f},    // 6 + ceil(6/4)
          Case{7, true, 3, 1, 9, 1.5f},    // 7 + ceil(7/4)
          Case{8, true, 4, 1, 12, 1.5f},   // 9 + ceil(9/4)
          Case{9, true, 2, 2, 9, 2.0f},    // round 2: 6 + 3
          Case{14, true, 4, 3, 16, 2.5f},  // 9 + ceil(27/4)
          Case{1000, true, 3, 332, 60, 8.0f},
          Case{std::numeric_limits<int>::max(), true, 2 + (std::numeric_limits<int>::max() - 6) % 3,
               (std::numeric_limits<int>::max() - 6) / 3 + 1, 60, 8.0f}}) {
        const PlayedEntry p = playedEntry(table, c.level, c.endless);
        EXPECT_EQ(p.entryIndex, c.entry) << "level " << c.level;
        // Compares addresses: the result points into the caller's table and is no copy, so the
        // table has to outlive it.
        EXPECT_EQ(p.mission, c.entry < 0 ? nullptr : &table[std::size_t(c.entry)]) << "level " << c.level;
        EXPECT_EQ(p.round, c.round) << "level " << c.level;
        EXPECT_EQ(p.numOfTotalZombies, c.total) << "level " << c.level;
        EXPECT_FLOAT_EQ(p.healthScale, c.health) << "level " << c.level;
    }

    // Short tables loop over what they have; an empty one has nothing to play.
    const std::vector<MissionsData> one{MissionsData{5, 0, 0.0f, {}}};
    // With a single entry the repeating group has length 1, so each further level is a new round
    // of entry 0: level 2 is round 1, level 3 is round 2.
    EXPECT_EQ(playedEntry(one, 2, true).entryIndex, 0);
    EXPECT_EQ(playedEntry(one, 3, true).numOfTotalZombies, 5 + 3) << "round 2: 5 + ceil(10/4)";
    EXPECT_EQ(playedEntry({}, 1, true).mission, nullptr);
    // An entry bigger than the cap keeps its own count.
    const std::vector<MissionsData> big{MissionsData{80, 0, 0.0f, {}}};
    // Round 1 would give 80 + 20 = 100. Cutting that to 60 would make a later round smaller than
    // the entry itself, so the entry's own 80 is kept.
    EXPECT_EQ(playedEntry(big, 2, true).numOfTotalZombies, 80);
}

TEST_F(GameTest, WaveAdvanceWithoutLevelControllerChangesNothing) {
    ModeSelectionManager::currentMode = ModeSelectionManager::kSurvivalMode;
    // Zero kills is the tempting case: with no controller there is no total, and a missing total
    // read as 0 would count as reached.
    LevelControl::noOfEnemiesKilled = 0;
    EXPECT_FALSE(applySurvivalWaveAdvance());
    EXPECT_EQ(LevelControl::currentSurvivalWaveNum, 1);
    EXPECT_EQ(LevelControl::currentLevelNum, 1);
}

TEST_F(GameTest, WaveAdvanceWithoutEventsManagerStillAdvances) {
    // The banner is missing, but the session must still move on to the next wave.
    engine.createObject("LevelControl").addComponent<LevelControl>().playerMissionInfo = {
        MissionsData{2, 0, 0, {}}};
    ModeSelectionManager::currentMode = ModeSelectionManager::kSurvivalMode;
    // Equals the total of the single entry, which level 1, the starting level, plays.
    LevelControl::noOfEnemiesKilled = 2;
    EXPECT_TRUE(applySurvivalWaveAdvance());
    EXPECT_EQ(LevelControl::currentSurvivalWaveNum, 2);
    EXPECT_EQ(LevelControl::currentLevelNum, 2);
}

TEST_F(GameTest, ModeButtonsSetTheModeThroughTheirBoundOperations) {
    ob::GameObject& screen = engine.createObject("ModeSelection");
    ModeSelectionManager& m = screen.addComponent<ModeSelectionManager>();
    EXPECT_EQ(ModeSelectionManager::currentMode, "");
    ob::Response survival, mission;
    // Bound by type and operation name, as scene data does it, so renaming the operation breaks
    // this test as it would break the scene's buttons.
    survival.actions.push_back(action(m, "ModeSelectionManager", "SurvivalMode"));
    mission.actions.push_back(action(m, "ModeSelectionManager", "MissionMode"));
    survival.invoke();
    EXPECT_EQ(ModeSelectionManager::currentMode, "SurvivalMode");
    mission.invoke();
    EXPECT_EQ(ModeSelectionManager::currentMode, "MissionMode");
    engine.unloadSceneObjects();
    EXPECT_EQ(ModeSelectionManager::currentMode, "MissionMode") << "the mode outlives the scene";
}

// These strings are the names under which progress is stored. Were one changed, values already
// saved under the old name would no longer be found.
TEST(PrefKeysTest, LevelKeysAreBuiltFromTheDecimalLevelNumber) {
    EXPECT_EQ(PrefKeys::levelClearKey(1), "level1Clear");
    EXPECT_EQ(PrefKeys::levelClearKey(10), "level10Clear");
    EXPECT_EQ(PrefKeys::levelStarsAnimateJustOnceKey(3), "level3StarsAnimateJustOnce");
    EXPECT_STREQ(PrefKeys::kTotalLevelsCleared, "TotalLevelsCleared");
    EXPECT_STREQ(PrefKeys::kGameCash, "gameCash");
    EXPECT_STREQ(PrefKeys::kTotalHealthKits, "totalHealthKits");
    EXPECT_STREQ(PrefKeys::kFirstTimePrivacyPolicy, "firstTimePrivacyPolicy");
}

TEST_F(GameTest, LevelTableRecordsAreDescribedForScenes) {
    // What the loader walks to fill playerMissionInfo[k].myLevelZombiesObj->zombiesPos[j] from data.
    const auto& reg = ob::Registry::instance();
    const ob::TypeDesc* level = reg.find("LevelControl");
    ASSERT_NE(level, nullptr);
    const ob::FieldDesc* table = level->findField("playerMissionInfo");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->kind, ob::FieldKind::List);
    // Each step is an ASSERT, because the next one dereferences what it found: field, then
    // element, then record description.
    ASSERT_EQ(table->element->kind, ob::FieldKind::Record);
    const ob::TypeDesc* entry = table->element->record();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name, "MissionsData");
    std::vector<std::string> names;
    for (const ob::FieldDesc* f : entry->allFields()) names.push_back(f->name);
    EXPECT_EQ(names, (std::vector<std::string>{"numOfTotalZombiesInMission", "numOfBossZombiesInMission",
                                               "startingRotationAngle", "myLevelZombiesObj"}));
    EXPECT_EQ(entry->findField("myLevelZombiesObj")->kind, ob::FieldKind::AssetRef);

    const ob::TypeDesc* zombies = reg.find("ZombiesDataManager");
    ASSERT_NE(zombies, nullptr);
    EXPECT_EQ(zombies->role, ob::TypeRole::Asset);
    const ob::FieldDesc* templates = zombies->findField("noOfZombies");
    ASSERT_NE(templates, nullptr);
    EXPECT_EQ(templates->element->kind, ob::FieldKind::ObjectRef);
    const ob::FieldDesc* pos = zombies->findField("zombiesPos");
    ASSERT_NE(pos, nullptr);
    ASSERT_EQ(pos->element->kind, ob::FieldKind::Record);
    const ob::TypeDesc* posData = pos->element->record();
    ASSERT_NE(posData, nullptr);
    const ob::FieldDesc* points = posData->findField("myLevelZombiesRandomPos");
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->element->kind, ob::FieldKind::Vec3);
}

// Each level is played under the look its entry names: the sky, fog and ambient light go to the scene's
// environment and the light and angle to its sun; a level past the table, or a look of no known name,
// leaves the scene as it was.
struct SkyCase {
    const char* name;
    // Counted from 1: level N reads levelSkies[N - 1].
    int level;
    float fogStart;  // what the environment holds after the start
    float sunIntensity;
    float windowLights;
};

void PrintTo(const SkyCase& c, std::ostream* os) { *os << c.name; }

class LevelSkies : public GameTest, public ::testing::WithParamInterface<SkyCase> {};

TEST_P(LevelSkies, TheLevelsEntryPicksItsLook) {
    const SkyCase& c = GetParam();
    auto& env = engine.createObject("Environment").addComponent<ob::RenderEnvironment>();
    // The scene's own values, 30 here and 2.0 for the sun, differ from those of both looks, so a
    // look wrongly applied, or left out, shows in the numbers.
    env.fogStart = 30.0f;
    ob::GameObject& sunObject = engine.createObject("Sun");
    auto& sun = sunObject.addComponent<ob::Light>();
    sun.intensity = 2.0f;
    LevelSky night;
    night.name = "night";
    night.fogStart = 6.0f;
    night.sunIntensity = 0.2f;
    night.sunRotation = {20.0f, 90.0f, 0.0f};
    night.windowLights = 0.7f;
    LevelSky overcast;
    overcast.name = "overcast";
    overcast.fogStart = 12.0f;
    overcast.sunIntensity = 0.45f;
    auto& lighting = engine.createObject("LevelLighting").addComponent<LevelLighting>();
    lighting.skies = {overcast, night};
    // The third name matches no entry of skies on purpose, and there is no fourth, which gives the
    // two cases that must leave the scene alone.
    lighting.levelSkies = {"overcast", "night", "fog of war"};
    // Set before the first frame, because the look is applied when the component starts.
    LevelControl::currentLevelNum = c.level;
    frames(1);
    EXPECT_FLOAT_EQ(env.fogStart, c.fogStart);
    EXPECT_FLOAT_EQ(sun.intensity, c.sunIntensity);
    EXPECT_FLOAT_EQ(env.windowLights, c.windowLights);
    if (c.level == 2) {
        // Forward directions are compared and not quaternions, as q and -q describe the same
        // rotation and would differ number by number.
        EXPECT_LT(glm::distance(sunObject.transform().forward(),
                                ob::eulerToQuat(night.sunRotation) * glm::vec3(0, 0, 1)),
                  1e-4f)
            << "the sun turned to the night's angle";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelSkies,
                         ::testing::Values(SkyCase{"Overcast", 1, 12.0f, 0.45f, 0.0f},
                                           SkyCase{"Night", 2, 6.0f, 0.2f, 0.7f},
                                           SkyCase{"UnknownLookKeepsTheScenes", 3, 30.0f, 2.0f, 0.0f},
                                           SkyCase{"PastTheTableKeepsTheScenes", 4, 30.0f, 2.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
