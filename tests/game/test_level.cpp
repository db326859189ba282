// Session state and level table: the survival wave advance, preference keys, and the level records as
// scenes describe them.
#include "game/events/game_events_manager.h"
#include "game/level/level_control.h"
#include "game/level/mode_selection_manager.h"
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

void PrintTo(const WaveCase& c, std::ostream* os) {
    *os << c.name;
}

class SurvivalWaveRule : public GameTest, public ::testing::WithParamInterface<WaveCase> {
  protected:
    void SetUp() override {
        // Entry totals 3, 5, 7: level N plays entry N - 1.
        LevelControl& level = engine.createObject("LevelControl").addComponent<LevelControl>();
        for (int total : {3, 5, 7}) level.playerMissionInfo.push_back(MissionsData{total, 0, 0.0f, {}});
        GameEvent& wave = channel("SurvivalWaveNum");
        engine.createObject("GameEventsManager").addComponent<GameEventsManager>().SurvivalWaveNum = &wave;
        listener("WaveBanner", wave);
    }
};

TEST_P(SurvivalWaveRule, AdvancesOnlyInSurvivalModeWhenTheKillsEqualTheEntryTotal) {
    const WaveCase& c = GetParam();
    ModeSelectionManager::currentMode = c.mode;
    LevelControl::currentLevelNum = c.level;
    LevelControl::noOfEnemiesKilled = c.kills;
    LevelControl::currentSurvivalWaveNum = 4;

    EXPECT_EQ(applySurvivalWaveAdvance(), c.advances);
    if (c.advances) {
        EXPECT_EQ(LevelControl::currentSurvivalWaveNum, 5);
        EXPECT_EQ(LevelControl::noOfEnemiesKilled, 0);
        EXPECT_EQ(LevelControl::currentLevelNum, c.level + 1) << "the next wave plays the next entry";
        EXPECT_EQ(journal(), (std::vector<std::string>{"WaveBanner"})) << "SurvivalWaveNum raised once";
    } else {
        EXPECT_EQ(LevelControl::currentSurvivalWaveNum, 4);
        EXPECT_EQ(LevelControl::noOfEnemiesKilled, c.kills);
        EXPECT_EQ(LevelControl::currentLevelNum, c.level);
        EXPECT_TRUE(journal().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SurvivalWaveRule,
                         ::testing::Values(WaveCase{"ModeUnset", "", 2, 5, false},
                                           WaveCase{"SurvivalFifthKillOfFive", "SurvivalMode", 2, 5, true},
                                           WaveCase{"SurvivalFourthKillOfFive", "SurvivalMode", 2, 4, false},
                                           WaveCase{"SurvivalKillsPastTheTotal", "SurvivalMode", 2, 6, false},
                                           WaveCase{"SurvivalOtherEntrysTotal", "SurvivalMode", 2, 3, false},
                                           WaveCase{"SurvivalFirstEntry", "SurvivalMode", 1, 3, true},
                                           WaveCase{"MissionMode", "MissionMode", 2, 5, false},
                                           WaveCase{"ModeInOtherCase", "survivalmode", 2, 5, false},
                                           WaveCase{"LevelPastTheTable", "SurvivalMode", 4, 0, false},
                                           WaveCase{"LevelZero", "SurvivalMode", 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameTest, WaveAdvanceWithoutLevelControllerChangesNothing) {
    ModeSelectionManager::currentMode = ModeSelectionManager::kSurvivalMode;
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
    survival.actions.push_back(action(m, "ModeSelectionManager", "SurvivalMode"));
    mission.actions.push_back(action(m, "ModeSelectionManager", "MissionMode"));
    survival.invoke();
    EXPECT_EQ(ModeSelectionManager::currentMode, "SurvivalMode");
    mission.invoke();
    EXPECT_EQ(ModeSelectionManager::currentMode, "MissionMode");
    engine.unloadSceneObjects();
    EXPECT_EQ(ModeSelectionManager::currentMode, "MissionMode") << "the mode outlives the scene";
}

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

}  // namespace
