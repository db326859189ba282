// The level session: the level start, the HUD operations of the level controller, kill rewards, the kill
// count's mission completion and the player's death leading to the mission-failed channel.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/yaml_scene_source.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/events/game_events_manager.h"
#include "game/events/game_play_events_manager.h"
#include "game/level/enemy_death_score_updater.h"
#include "game/level/fail_response.h"
#include "game/level/game_over.h"
#include "game/level/game_score.h"
#include "game/level/kill_count.h"
#include "game/level/level_control.h"
#include "game/level/pref_keys.h"
#include "game/level/zombies_data_manager.h"
#include "game_fixture.h"

using namespace gametest;

namespace {

/// A field of a registered type, written the way scene data writes it (private ones included).
template <class F>
F& fieldOf(ob::Component& c, const char* name) {
    // The lookup goes by the registered field name at run time, and the cast from the raw address
    // is unchecked. F therefore has to be the exact declared type of the field, such as
    // `ob::Ref<ob::GameObject>` for "Player".
    const ob::FieldDesc* f = ob::Registry::instance().typeOf(c)->findField(name);
    EXPECT_NE(f, nullptr) << name;
    return *static_cast<F*>(f->address(&c));
}

/// Stands in for the player controller's death sequence: marks the game over, then the timed raise.
struct FixturePlayer : ob::Component {
    void Die() {
        // Marking the game over is optional: with no GameOver in the scene, the delayed raise on
        // the next line is still requested.
        if (GameOver* over = GameOver::Instance.get()) over->EnableGameOver();
        raiseResponseFailAfter();
    }
};

// Shared builders for the tests below. They only assemble objects and assets. A test then sets the
// static LevelControl values and prefs it cares about, and runs a frame if it needs the level to
// start.
class LevelSession : public GameTest {
protected:
    // A fixed seed makes the random choice of spawn points repeat from run to run, which the check
    // that eleven draws reach all three candidates relies on.
    LevelSession() { ob::seedGameRandom(7); }

    /// A dormant zombie template tagged as the zombie bodies are, with a tagged child (a ragdoll part).
    ob::GameObject& zombieTemplate(const std::string& name) {
        // Root and child both carry the tag, so each instance adds two tagged objects: three
        // instances give the six that the destroy test counts. The asset store takes ownership,
        // and callers keep only a reference.
        auto root = std::make_unique<ob::GameObject>(name);
        root->setTag("ZedraZombie");
        root->createDormantChild("Hips").setTag("ZedraZombie");
        return *engine.assets().addTemplate("templates/test/" + name, std::move(root));
    }
    /// A zombie set: template k at one of `points[k]`.
    ZombiesDataManager& zombieSet(const std::string& name, const std::vector<ob::GameObject*>& templates,
                                  const std::vector<std::vector<glm::vec3>>& points) {
        // Templates and point lists are parallel: index k in one belongs to index k in the other,
        // so both arguments need the same length. A null template is accepted here, to test how
        // the level start handles a gap.
        auto set = std::make_unique<ZombiesDataManager>();
        for (ob::GameObject* t : templates) set->noOfZombies.emplace_back(t);
        for (const auto& p : points) set->zombiesPos.push_back({p});
        return static_cast<ZombiesDataManager&>(
            *engine.assets().addAsset("data/test/" + name, std::move(set)));
    }
    /// A scene with a player at (100, 0, 100), `markers` start markers at (N, 0, 2N) for level N, and the
    /// level controller with `table`. Nothing has started yet.
    LevelControl& levelScene(int markers, std::vector<MissionsData> table) {
        // The player begins far from every marker, so an unchanged (100, 0, 100) proves that no
        // placement took place.
        player = &engine.createObject("Player");
        player->setTag("Player");
        player->transform().setLocalPosition({100, 0, 100});
        LevelControl& level = engine.createObject("LevelControl").addComponent<LevelControl>();
        fieldOf<ob::Ref<ob::GameObject>>(level, "Player") = player;
        auto& positions = fieldOf<std::vector<ob::Ref<ob::Transform>>>(level, "lvlPositions");
        // Marker n is stored at index n - 1 and its position encodes its level: level 3 uses index
        // 2, at (3, 0, 6). A wrong index therefore shows up as a wrong position.
        for (int n = 1; n <= markers; ++n) {
            ob::GameObject& marker = engine.createObject("Level" + std::to_string(n) + "Start");
            marker.transform().setLocalPosition({float(n), 0, 2.0f * n});
            positions.emplace_back(&marker.transform());
        }
        level.playerMissionInfo = std::move(table);
        return level;
    }
    /// A HUD label, as the HUD binder hands them over.
    ob::ui::RichText& label(const std::string& name) {
        return engine.createObject(name).addComponent<ob::ui::RichText>();
    }
    // Finds live instances by the "(Clone)" name suffix. Only root objects are examined, so an
    // instance parented under something else would not be counted, and objects already marked for
    // destruction are left out.
    std::vector<ob::GameObject*> clones(const std::string& templateName) const {
        std::vector<ob::GameObject*> out;
        for (ob::GameObject* root : engine.rootObjects())
            if (root->name() == templateName + "(Clone)" && !root->destroyPending()) out.push_back(root);
        return out;
    }

    // Set by levelScene and null until then.
    ob::GameObject* player = nullptr;
};

// --- level start ---------------------------------------------------------------------------------

struct StartCase {
    const char* name;
    int level;
    // May be smaller than the five table entries, which separates "no marker for this level" from
    // "no entry for this level".
    int markers;
    bool placed;  // the player moves to marker level - 1 and entry level - 1's zombies appear
};
// GoogleTest finds this overload by argument lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class LevelStart : public LevelSession, public ::testing::WithParamInterface<StartCase> {};

// Each case builds the same five-entry table and varies only the level and the number of markers.
// Entry 3 differs from the others in size and zombie types, so spawning from a neighbouring entry
// would change the counts.
TEST_P(LevelStart, PlacesThePlayerAndOnlyTheCurrentEntrysZombiesAtTheirFirstThreePoints) {
    const StartCase& c = GetParam();
    ob::GameObject& walker = zombieTemplate("Walker");
    ob::GameObject& crawler = zombieTemplate("Crawler");
    // The fourth point is a decoy: the start may pick only among the first three, so a walker at
    // (99, 0, 99) fails the test.
    const std::vector<glm::vec3> walkerPoints{{1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {99, 0, 99}};
    const std::vector<glm::vec3> crawlerPoints{{-5, 0, 5}, {-6, 0, 6}, {-7, 0, 7}};
    // Entry 2 (level 3): eleven walkers and a crawler; every other entry holds one walker.
    std::vector<ob::GameObject*> twelve(11, &walker);
    // The crawler comes last, at index 11, with its own points at negative x. If templates and
    // point lists were paired wrongly, it would land on a walker point.
    twelve.push_back(&crawler);
    std::vector<std::vector<glm::vec3>> twelvePoints(11, walkerPoints);
    twelvePoints.push_back(crawlerPoints);
    ZombiesDataManager& one = zombieSet("One", {&walker}, {walkerPoints});
    ZombiesDataManager& level3 = zombieSet("Level3", twelve, twelvePoints);
    std::vector<MissionsData> table;
    for (int n = 1; n <= 5; ++n)
        table.push_back(MissionsData{n == 3 ? 12 : 1, 0, 0.0f, n == 3 ? &level3 : &one});
    levelScene(c.markers, table);
    // The level has to be set before the first frame, because that frame runs the level start that
    // reads it.
    LevelControl::currentLevelNum = c.level;
    prefs.setInt(PrefKeys::kTotalHealthKits, 2);

    frames(1);

    EXPECT_TRUE(LevelControl::isInGamePlayState);
    EXPECT_EQ(prefs.getInt(PrefKeys::kTotalHealthKits), 2) << "the kits are the player controller's to set";
    // Placement and spawning go together: level 4 with three markers has a table entry but still
    // spawns nothing, just like levels 0 and 7, which have no entry.
    if (!c.placed) {
        EXPECT_EQ(player->transform().position(), glm::vec3(100, 0, 100));
        EXPECT_TRUE(clones("Walker").empty());
        EXPECT_TRUE(clones("Crawler").empty());
        return;
    }
    EXPECT_EQ(player->transform().position(), glm::vec3(c.level, 0, 2.0f * c.level));
    const auto walkers = clones("Walker");
    const auto crawlers = clones("Crawler");
    ASSERT_EQ(walkers.size(), c.level == 3 ? 11u : 1u);
    ASSERT_EQ(crawlers.size(), c.level == 3 ? 1u : 0u);
    // The x values of the three candidate points differ, so x alone identifies the point a walker
    // was given.
    std::set<float> used;
    for (ob::GameObject* z : walkers) {
        const glm::vec3 p = z->transform().position();
        // The search range ends before the fourth point, so a result of `begin() + 3` means the
        // position is not among the allowed three.
        EXPECT_TRUE(std::find(walkerPoints.begin(), walkerPoints.begin() + 3, p) != walkerPoints.begin() + 3)
            << "a walker at (" << p.x << ", " << p.y << ", " << p.z
            << ") is not one of its first three points";
        EXPECT_EQ(z->transform().rotation(), glm::quat(1, 0, 0, 0));
        EXPECT_EQ(z->transform().parent(), nullptr);
        used.insert(p.x);
    }
    for (ob::GameObject* z : crawlers) {
        const glm::vec3 p = z->transform().position();
        EXPECT_TRUE(std::find(crawlerPoints.begin(), crawlerPoints.end(), p) != crawlerPoints.end());
    }
    if (c.level == 3) {
        // With uniform draws, eleven picks from three points would miss at least one about 3.5% of
        // the time (3 × (2/3)^11). Changing the seed or the number of earlier random draws can
        // therefore affect this check.
        EXPECT_EQ(used.size(), 3u) << "eleven draws should reach all three candidates";
    }
}

// Levels 1 and 5 are the two ends of the valid range; 0 and 7 lie outside it. The lambda turns
// each name into a test name suffix, so names must stay unique and use only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelStart,
    ::testing::Values(StartCase{"Level3OfFive", 3, 5, true}, StartCase{"Level1", 1, 5, true},
                      StartCase{"LastMarker", 5, 5, true}, StartCase{"Level7WithFiveMarkers", 7, 5, false},
                      StartCase{"Level0", 0, 5, false}, StartCase{"MarkerMissingForLevel", 4, 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelSession, AMissingZombieTemplateIsSkippedWithALogLine) {
    ob::GameObject& walker = zombieTemplate("Walker");
    const std::vector<glm::vec3> points{{1, 0, 1}, {2, 0, 2}, {3, 0, 3}};
    // The gap sits before the walker, so finding one walker shows that the spawn loop carries on
    // after a missing template rather than stopping there.
    ZombiesDataManager& set = zombieSet("Gap", {nullptr, &walker}, {points, points});
    levelScene(1, {MissionsData{2, 0, 0.0f, &set}});
    // The capture has to exist before the frame, since the line is logged during the level start.
    ob::log::Capture log;
    frames(1);
    EXPECT_EQ(clones("Walker").size(), 1u);
    EXPECT_TRUE(log.contains("missing template"));
}

TEST_F(LevelSession, EachFrameLogsTheSurvivalWaveNumber) {
    levelScene(1, {MissionsData{1, 0, 0.0f, {}}});
    LevelControl::currentSurvivalWaveNum = 4;
    // The log level is global, so the old one is saved here and put back before the expectation
    // runs. A failing check then cannot leave later tests at Debug level.
    const ob::LogLevel before = ob::log::level();
    ob::log::setLevel(ob::LogLevel::Debug);
    ob::log::setConsoleEnabled(false);
    ob::log::Capture log;
    frames(3);
    ob::log::setLevel(before);
    ob::log::setConsoleEnabled(true);
    // Matching the end of the line ignores whatever prefix the logger adds. Three frames must give
    // exactly three lines, so the frame that starts the level logs too.
    EXPECT_EQ(
        std::count_if(log.lines().begin(), log.lines().end(),
                      [](const std::string& line) { return line.ends_with(" currentSurvivalWaveNum: 4"); }),
        3);
}

// --- HUD operations --------------------------------------------------------------------------------

TEST_F(LevelSession, HudBindingShowsTheKillCountTotalAndHealthKits) {
    // The two totals differ so that "/ 12" proves the label uses entry 1, the one for level 2, and
    // not the first entry.
    LevelControl& level = levelScene(2, {MissionsData{5, 0, 0.0f, {}}, MissionsData{12, 0, 0.0f, {}}});
    LevelControl::currentLevelNum = 2;
    prefs.setInt(PrefKeys::kTotalHealthKits, 5);
    // The level starts before any label is bound, so the start has to work without a HUD; the
    // texts are filled later by delayStartUpReferences.
    frames(1);
    level.enemiesRemainingTxt = &label("Kills");
    level.healthKitsTxt = &label("Kits");
    level.delayStartUpReferences();
    EXPECT_EQ(level.enemiesRemainingTxt->text, "0 / 12");
    EXPECT_EQ(level.healthKitsTxt->text, "5");

    // A later HUD (resume after pause) shows the count reached so far and the kits left.
    LevelControl::noOfEnemiesKilled = 7;
    // Both values change behind the HUD's back, and the labels show them only after the next
    // binding call.
    prefs.setInt(PrefKeys::kTotalHealthKits, 3);
    level.delayStartUpReferences();
    EXPECT_EQ(level.enemiesRemainingTxt->text, "7 / 12");
    EXPECT_EQ(level.healthKitsTxt->text, "3");
}

TEST_F(LevelSession, FireModeSwitchesShowOneButtonAndTheModeOutlivesTheHud) {
    LevelControl& level = levelScene(1, {MissionsData{3, 0, 0.0f, {}}});
    // Each call makes a new pair of buttons and points the controller at them, leaving the earlier
    // pair unreferenced, as happens when the HUD is rebuilt.
    auto bindButtons = [&] {
        ob::GameObject& on = engine.createObject("AutoFireOn");
        ob::GameObject& off = engine.createObject("AutoFireOff");
        level.autoFireOnBtn = &on;
        level.autoFireOffBtn = &off;
        return std::pair<ob::GameObject*, ob::GameObject*>(&on, &off);
    };
    auto [on, off] = bindButtons();

    // Automatic fire shows the "on" button and hides the "off" one; manual fire does the reverse.
    // isManualFire is static, so it does not depend on the buttons.
    level.switchAutoFireControls();
    EXPECT_FALSE(LevelControl::isManualFire);
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());

    // A restart brings a fresh HUD whose buttons are both shown; binding applies the remembered mode.
    auto [on2, off2] = bindButtons();
    // The kill and health-kit labels are not bound in this test, so the call also has to cope with
    // their absence.
    level.delayStartUpReferences();
    EXPECT_TRUE(on2->activeSelf());
    EXPECT_FALSE(off2->activeSelf());

    level.switchManualFireControls();
    EXPECT_TRUE(LevelControl::isManualFire);
    EXPECT_FALSE(on2->activeSelf());
    EXPECT_TRUE(off2->activeSelf());

    // Without buttons the switches still change the mode.
    level.autoFireOnBtn.reset();
    level.autoFireOffBtn.reset();
    level.switchAutoFireControls();
    EXPECT_FALSE(LevelControl::isManualFire);
}

struct IconCase {
    int weaponNumber;
    const char* expected;
};

// The cases run in order on one image, so each starts from the sprite the previous one left. With
// three sprites the valid numbers are 0 to 2: 3 and -1 must keep "icon_rifle", and the final 1
// shows that switching still works afterwards.
TEST_F(LevelSession, WeaponIconFollowsTheWeaponNumberWithinTheSprites) {
    LevelControl& level = levelScene(1, {});
    ob::GameObject& icon = engine.createObject("WeaponIcon");
    ob::ui::Image& image = icon.addComponent<ob::ui::Image>();
    level.weapon_HUD_gui = &icon;
    level.weapon_HUD_sprites = {"icon_pistol", "icon_smg", "icon_rifle"};
    for (const IconCase& c :
         {IconCase{0, "icon_pistol"}, IconCase{2, "icon_rifle"}, IconCase{3, "icon_rifle"},
          IconCase{-1, "icon_rifle"}, IconCase{1, "icon_smg"}}) {
        LevelControl::weaponNumber = c.weaponNumber;
        level.changeNextWeaponHUD_gui();
        EXPECT_EQ(image.sprite, c.expected) << "weaponNumber " << c.weaponNumber;
    }
}

TEST_F(LevelSession, HitIndicatorTakesTheFirstFreeOneAndNothingWhenAllAreShown) {
    LevelControl& level = levelScene(1, {});
    std::vector<ob::GameObject*> indicators;
    level.damageHitIndicators.emplace_back();  // a missing entry is skipped
    for (int i = 0; i < 3; ++i) {
        ob::GameObject& go = engine.createObject("Indicator" + std::to_string(i));
        go.addComponent<ob::ui::RectTransform>();
        // Only Indicator0 starts out shown, so the first free one is Indicator1, which is at index
        // 2 of the controller's list because of the empty entry in front.
        go.setActive(i == 0);
        indicators.push_back(&go);
        level.damageHitIndicators.emplace_back(&go);
    }
    level.HitterAngle = 135.0f;
    level.showPlayerHitIndicator();
    EXPECT_TRUE(indicators[1]->activeSelf());
    EXPECT_FLOAT_EQ(indicators[1]->getComponent<ob::ui::RectTransform>()->rotation, 135.0f);
    EXPECT_FALSE(indicators[2]->activeSelf());

    // The angle is applied at the time of the call: Indicator2 takes 20 while Indicator1 keeps its
    // 135, and Indicator0, never chosen, stays at 0.
    level.HitterAngle = 20.0f;
    level.showPlayerHitIndicator();
    level.showPlayerHitIndicator();  // all three shown now: nothing changes
    EXPECT_TRUE(indicators[2]->activeSelf());
    EXPECT_FLOAT_EQ(indicators[1]->getComponent<ob::ui::RectTransform>()->rotation, 135.0f);
    EXPECT_FLOAT_EQ(indicators[2]->getComponent<ob::ui::RectTransform>()->rotation, 20.0f);
    EXPECT_FLOAT_EQ(indicators[0]->getComponent<ob::ui::RectTransform>()->rotation, 0.0f);
}

// --- kills and cash ----------------------------------------------------------------------------------

class KillReward : public LevelSession {
protected:
    // Registers the popup and head-shot templates that the kill effect instantiates. No frame runs
    // in these tests, so the popup text and the cash must be up to date as soon as hitEffectFunc
    // returns.
    KillReward() {
        level = &levelScene(1, {MissionsData{12, 0, 0.0f, {}}});
        auto popup = std::make_unique<ob::GameObject>("PointsPopup");
        popup->addComponent<ob::ui::RichText>();
        popup->addComponent<EnemyDeathScoreUpdater>();
        level->headshotPointsGO = engine.assets().addTemplate("templates/test/PointsPopup", std::move(popup));
        level->headshotGO = engine.assets().addTemplate("templates/test/Headshot",
                                                        std::make_unique<ob::GameObject>("Headshot"));
    }
    /// The firearm's kill: the head-shot flag for a head hit, then the kill effect.
    std::string kill(bool headshot) {
        // The flag is only ever set here, never cleared, so a body shot after a head shot pays 100
        // only if the previous kill reset it.
        if (headshot) LevelControl::isHeadshot = true;
        const std::size_t before = clones("PointsPopup").size();
        level->hitEffectFunc();
        const auto popups = clones("PointsPopup");
        EXPECT_EQ(popups.size(), before + 1) << "one popup per kill";
        // Earlier popups are still present, so this relies on root objects being listed in
        // creation order, with the newest clone last.
        return popups.empty() ? "" : popups.back()->getComponent<ob::ui::RichText>()->text;
    }
    LevelControl* level = nullptr;
};

TEST_F(KillReward, HeadshotPaysFiveHundredAndAnOrdinaryKillOneHundred) {
    // Starting from a stored amount shows that rewards are added to it: 1000 + 500 = 1500, then
    // 1500 + 100 = 1600.
    prefs.setInt(PrefKeys::kGameCash, 1000);
    EXPECT_EQ(kill(true), "+500");
    EXPECT_EQ(prefs.getInt(PrefKeys::kGameCash), 1500);
    EXPECT_FALSE(LevelControl::isHeadshot) << "the popup consumes the flag";
    EXPECT_EQ(clones("Headshot").size(), 1u);

    EXPECT_EQ(kill(false), "+100");
    EXPECT_EQ(prefs.getInt(PrefKeys::kGameCash), 1600);
    EXPECT_EQ(clones("Headshot").size(), 1u) << "no head-shot effect for a body shot";
}

TEST_F(KillReward, FirstRewardWithNoStoredCashStoresTheRewardAndOpenDisplaysKeepTheirValue) {
    // No cash has been stored yet, so the display begins at "0" and the first reward has to treat
    // the missing value as zero.
    ob::GameObject& display = engine.createObject("CashLabel");
    display.addComponent<ob::ui::Text>();
    display.addComponent<GameScore>();
    EXPECT_EQ(display.getComponent<ob::ui::Text>()->text, "0");

    EXPECT_EQ(kill(false), "+100");
    EXPECT_EQ(prefs.getInt(PrefKeys::kGameCash), 100);
    EXPECT_EQ(display.getComponent<ob::ui::Text>()->text, "0") << "a shown display does not refresh";
    // Switching the object off and on again makes the display read the stored cash anew.
    display.setActive(false);
    display.setActive(true);
    EXPECT_EQ(display.getComponent<ob::ui::Text>()->text, "100");
}

// --- kill count and mission end ------------------------------------------------------------------

TEST_F(LevelSession, TheKillThatReachesTheMissionTotalRaisesEnemyDieOnce) {
    LevelControl& level = levelScene(1, {MissionsData{12, 0, 0.0f, {}}});
    level.enemiesRemainingTxt = &label("Kills");
    GameEvent& enemyDie = channel("EnemyDie");
    engine.createObject("GamePlayEventsManager").addComponent<GamePlayEventsManager>().EnemyDie = &enemyDie;
    listener("MissionCompleteFlow", enemyDie);
    // Completion depends on the mission mode as well as the count; the last part of the test
    // clears the mode to show this.
    ModeSelectionManager::currentMode = ModeSelectionManager::kMissionMode;

    for (int i = 0; i < 11; ++i) countEnemyKill();
    EXPECT_EQ(level.enemiesRemainingTxt->text, "11 / 12");
    EXPECT_TRUE(journal().empty());
    countEnemyKill();
    EXPECT_EQ(level.enemiesRemainingTxt->text, "12 / 12");
    EXPECT_EQ(journal(), (std::vector<std::string>{"MissionCompleteFlow"}));
    // This is the thirteenth kill against a total of 12. Completion fires on reaching the total,
    // not on every count at or above it, so the event is not raised twice.
    countEnemyKill();  // a count past the total completes nothing
    EXPECT_EQ(journal().size(), 1u);

    // With the mode unset the same count completes nothing.
    ModeSelectionManager::currentMode.clear();
    // Putting the count back to 11 makes the next kill hit 12 again, so the cleared mode is the
    // only difference from the kill that completed the mission.
    LevelControl::noOfEnemiesKilled = 11;
    countEnemyKill();
    EXPECT_EQ(journal().size(), 1u);
}

TEST_F(LevelSession, DestroyReferencedEnmiesRemovesEveryZombiePart) {
    LevelControl& level = levelScene(1, {});
    level.destroyReferencedEnmies();  // none yet: nothing happens
    ob::GameObject& walker = zombieTemplate("Walker");
    for (int i = 0; i < 3; ++i) engine.instantiate(walker, {float(i), 0, 0}, {1, 0, 0, 0});
    ob::GameObject& bystander = engine.createObject("Crate");
    // Three walkers with two tagged objects each. The dormant template carries the same tag but is
    // not part of the count.
    ASSERT_EQ(engine.findObjectsWithTag("ZedraZombie").size(), 6u);

    level.destroyReferencedEnmies();
    // Destroyed objects can remain pending for a while, so a frame runs before the scene is
    // searched again.
    frames(1);
    EXPECT_TRUE(engine.findObjectsWithTag("ZedraZombie").empty());
    EXPECT_EQ(engine.find("Crate"), &bystander);
    EXPECT_NE(engine.find("Player"), nullptr);
}

TEST_F(LevelSession, ResetAllAttributesClearsTheAttemptAndKeepsTheRest) {
    LevelControl& level = levelScene(1, {});
    // Every value is set away from its reset state, so a field that was wrongly cleared or wrongly
    // kept is visible. The fire mode is set to false, which must survive as it is.
    LevelControl::noOfEnemiesKilled = 7;
    LevelControl::isHeadshot = true;
    LevelControl::isInGamePlayState = true;
    LevelControl::isManualFire = false;
    LevelControl::currentLevelNum = 4;
    LevelControl::currentSurvivalWaveNum = 3;
    LevelControl::weaponNumber = 2;

    level.resetAllAttributes();
    EXPECT_EQ(LevelControl::noOfEnemiesKilled, 0);
    EXPECT_FALSE(LevelControl::isHeadshot);
    EXPECT_FALSE(LevelControl::isInGamePlayState);
    EXPECT_FALSE(LevelControl::isManualFire) << "the fire mode is the player's choice, kept";
    EXPECT_EQ(LevelControl::currentLevelNum, 4);
    EXPECT_EQ(LevelControl::currentSurvivalWaveNum, 3);
    EXPECT_EQ(LevelControl::weaponNumber, 2);
}

TEST_F(LevelSession, PlayerDeathRaisesResponseFailHalfASecondLaterEvenWithTimeStopped) {
    GameEvent& fail = channel("ResponseFail");
    // The channel reaches the game through the manager component, and the listener writes its name
    // to the journal, which is how the test sees the raise.
    engine.createObject("GameEventsManager").addComponent<GameEventsManager>().ResponseFail = &fail;
    listener("FailBanner", fail);
    GameOver& over = engine.createObject("GameOver").addComponent<GameOver>();
    ASSERT_EQ(GameOver::Instance.get(), &over);
    FixturePlayer& playerDeath = engine.createObject("FixturePlayer").addComponent<FixturePlayer>();
    frames(1);

    // Stopping game time means that a delay measured in scaled time would never elapse, so the
    // banner can appear only if the wait uses real time.
    engine.time().setTimeScale(0.0f);  // the wait is real time
    playerDeath.Die();
    EXPECT_TRUE(over.isGameOver);
    EXPECT_FALSE(over.canRestart);
    // Three frames of 0.125 s make 0.375 s, still short of the delay; the fourth reaches 0.5 s.
    // The step is an exact binary fraction, so the sum hits 0.5 without rounding error.
    frames(3, 0.125);
    EXPECT_TRUE(journal().empty()) << "raised before 500 ms";
    frames(1, 0.125);
    EXPECT_EQ(journal(), (std::vector<std::string>{"FailBanner"}));
    // One more second passes to show that the raise does not repeat.
    frames(8, 0.125);
    EXPECT_EQ(journal().size(), 1u);
}

// --- the shipped level table ---------------------------------------------------------------------

TEST_F(LevelSession, TheTenLevelSetsLoadWithThreePointsPerZombieAndGrowingCounts) {
    ob::YamlSceneSource source(std::string(OB_SOURCE_DIR) + "/assets");
    // Starting from zero makes the growth check also require that the first level has at least one
    // zombie.
    int previous = 0;
    for (int n = 1; n <= 10; ++n) {
        // Numbers below 10 are padded to two digits, giving Level01 to Level09 and then Level10.
        const std::string path = std::string("data/levels/Level") + (n < 10 ? "0" : "") + std::to_string(n);
        std::string error;
        // The cast gives null both when loading fails and when the asset has another type, and the
        // assertion below stops the test before the pointer is used.
        auto* set = dynamic_cast<ZombiesDataManager*>(source.loadAsset(engine, path, error));
        ASSERT_NE(set, nullptr) << path << ": " << error;
        const int count = int(set->noOfZombies.size());
        EXPECT_GT(count, previous) << path;
        previous = count;
        // Zombies and point lists are matched by index, so a level with unequal sizes would leave
        // some zombie without its points.
        ASSERT_EQ(set->zombiesPos.size(), set->noOfZombies.size()) << path;
        for (const auto& zombie : set->noOfZombies)
            EXPECT_TRUE(zombie) << path << ": a template reference is empty";
        // Where the points lie in the town is checked against its navmesh (test_town_levels).
        for (const auto& points : set->zombiesPos)
            ASSERT_GE(points.myLevelZombiesRandomPos.size(), 3u) << path;
        if (n == 1) {
            EXPECT_EQ(count, 3);
        }
        // Strict growth from 3 would guarantee only 12 zombies at level 10, so this sets a higher
        // floor for the last level.
        if (n == 10) {
            EXPECT_GE(count, 18);
        }
    }
}

TEST_F(LevelSession, ASceneLevelControllerStartsLevelTwoFromTheShippedTable) {
    // The level controller as the gameplay scene writes it: markers, the player and the table by path.
    const char* scene = R"(
name: "Level table check"
objects:
  - {name: Player, tag: Player, position: [5, 0, 5]}
  - name: Markers
    children:
      - {name: Level1Start, position: [0, 0, -40]}
      - {name: Level2Start, position: [-38, 0, -36]}
  - name: LevelControl
    components:
      - type: LevelControl
        Player: /Player
        lvlPositions: [/Markers/Level1Start, /Markers/Level2Start]
        playerMissionInfo:
          - {numOfTotalZombiesInMission: 3, numOfBossZombiesInMission: 0, startingRotationAngle: 345, myLevelZombiesObj: {asset: data/levels/Level01}}
          - {numOfTotalZombiesInMission: 4, numOfBossZombiesInMission: 0, startingRotationAngle: 41, myLevelZombiesObj: {asset: data/levels/Level02}}
)";
    // The source is rooted at the shipped assets, so the `data/levels/...` paths in the inline
    // scene load the real level sets.
    ob::YamlSceneSource source(std::string(OB_SOURCE_DIR) + "/assets");
    std::string error;
    auto prepared = source.prepareText(scene, "level_table_check.yaml", error);
    ASSERT_NE(prepared, nullptr) << error;
    ASSERT_TRUE(source.build(*prepared, engine, error)) << error;
    // Building the scene does not start the level, so the level number can still be chosen here,
    // before the first frame.
    LevelControl::currentLevelNum = 2;
    frames(1);
    // The Markers parent has no position of its own, so the marker's local position in the scene
    // text is also its world position.
    EXPECT_EQ(engine.find("Player")->transform().position(), glm::vec3(-38, 0, -36));
    // The count comes from the zombies spawned out of the Level02 set, and it has to agree with
    // the total of 4 written in the table entry checked next. If the two drift apart, the mission
    // total no longer matches the zombies present.
    EXPECT_EQ(clones("Zedra").size(), 4u);
    EXPECT_EQ(LevelControl::LevelControlInstance()->playerMissionInfo[1].numOfTotalZombiesInMission, 4);
}

}  // namespace
