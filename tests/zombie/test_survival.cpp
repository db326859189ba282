// Survival mode in the real gameplay scene with the real player: chosen from the menu, each wave is one
// table entry handed to the scene's wave spawner; its screen comes after the restart, the last kill brings
// the next wave's screen, and its FIGHT! enters that wave through a reload. Past the table's end the
// waves go on with more and tougher zombies. Mission levels and the menu leave the spawner off.
#include "engine/audio/audio_system.h"
#include "engine/ui/text.h"
#include "game/waves/spawn_helper.h"
#include "game/waves/wave_spawner.h"
#include "scene_fixture.h"

using namespace zombietest;

namespace {

// The tests load the gameplay scene, drive it with button taps and clock steps, and read the
// outcome from live objects and from static state such as LevelControl::currentLevelNum. Tests
// that bypass the menu set the mode and other statics before loadGameplay, so that they are in
// place when the scene starts. Zombies are recognised as the spawner's by their SpawnHelper
// component. A scene reload replaces the spawner, so its pointer has to be fetched again
// afterwards.
class Survival : public ZombieSceneTest {
protected:
    // The engine belongs to a base fixture, so it exists before this audio system is built on it
    // and outlives it at teardown.
    Survival() : audio(engine, {.device = ob::AudioDeviceKind::Null, .installClips = true}) {}

    // A missing screen or message gives a placeholder, so a comparison fails with readable text
    // instead of following a null pointer.
    std::string waveScreenText() {
        ob::GameObject* s = screen("SurvivalWaveNum_GUI");
        ob::Transform* message = s ? s->transform().find("Strip/Message") : nullptr;
        return message ? message->gameObject().getComponent<ob::ui::Text>()->text : "(no wave screen)";
    }
    /// The spawner's zombies now out and alive.
    std::vector<ZedraZombieStateManager*> released() {
        std::vector<ZedraZombieStateManager*> out;
        // A dying zombie can still exist as an object, so its state is checked as well.
        for (auto* z : engine.findObjectsOfType<ZedraZombieStateManager>())
            if (z->gameObject().getComponent<Zedra::SpawnHelper>() &&
                z->currentZombieState != ZombieStates::Die)
                out.push_back(z);
        return out;
    }
    Zedra::WaveSpawner* spawner() { return engine.findObjectOfType<Zedra::WaveSpawner>(); }
    bool loadGameplay() {
        std::string error;
        const bool ok = ob::loadStartupScene(engine, source, "scenes/Gameplay", error);
        EXPECT_TRUE(ok) << error;
        // One step lets the loaded scene's objects start before a test looks for them.
        steps(1);
        return ok;
    }

    ob::AudioSystem audio;
};

TEST_F(Survival, FromTheMenuEachWaveHasItsScreenAndSoundsAndTheNextIsEnteredThroughAReload) {
    ASSERT_TRUE(loadGameplay());
    tap("PlayBtn");
    tap("SurvivalBtn");
    ASSERT_TRUE(waitFor("SurvivalWaveNum_GUI", 4.0)) << "the wave screen, 0.5 s after the restart";
    EXPECT_EQ(waveScreenText(), "WAVE 1");
    Zedra::WaveSpawner* waves = spawner();
    ASSERT_NE(waves, nullptr);
    EXPECT_TRUE(waves->enabled()) << "survival switches the spawner on";
    ASSERT_EQ(waves->_Waves.size(), 1u);
    EXPECT_EQ(waves->_Waves[0].NoOfZombies, 3) << "level 1's total";
    // A spawn point per zombie of the level, at its candidate point nearest the player's start.
    const ZombiesDataManager* level1 =
        LevelControl::LevelControlInstance()->playerMissionInfo[0].myLevelZombiesObj.get();
    ASSERT_NE(level1, nullptr);
    std::vector<glm::vec3> nearest;
    // Read before FIGHT! is tapped, while the player still stands at the start.
    const glm::vec3 start = engine.findWithTag("Player")->transform().position();
    for (const auto& candidates : level1->zombiesPos) {
        glm::vec3 best = candidates.myLevelZombiesRandomPos[0];
        // The comparison is strict, so of two equally near candidates the earlier one is kept.
        for (std::size_t k = 1; k < 3; ++k)
            if (glm::distance(candidates.myLevelZombiesRandomPos[k], start) < glm::distance(best, start))
                best = candidates.myLevelZombiesRandomPos[k];
        nearest.push_back(best);
    }
    ASSERT_FALSE(waves->_SpawnPoints.empty());
    // Fewer points than zombies is accepted, since two zombies may share the same nearest point.
    EXPECT_LE(waves->_SpawnPoints.size(), nearest.size());
    for (const auto& point : waves->_SpawnPoints) {
        bool found = false;
        for (const glm::vec3& n : nearest)
            found = found || glm::distance(point.SpawnPoint->position(), n) < 1e-3f;
        EXPECT_TRUE(found) << "a point nobody would start nearer from";
    }
    tap("PlayBtn");  // FIGHT! right after the restart: play on
    EXPECT_TRUE(waitFor("Gameplay_GUI", 0.2));
    EXPECT_EQ(engine.time().timeScale(), 1.0f);

    ASSERT_NE(scenePlayer(), nullptr);
    TraceCapture trace;
    EXPECT_TRUE(released().empty()) << "nobody before the start delay";
    // Six seconds leaves a margin over the five-second start delay; the loop ends as soon as all
    // three are out.
    for (int k = 0; k < int(6.0 / kStep) && released().size() < 3; ++k) steps(1);
    std::vector<ZedraZombieStateManager*> horde = released();
    ASSERT_EQ(horde.size(), 3u) << "the wave is out 5 s after its start";
    EXPECT_TRUE(waves->_soundProperties.source->isPlaying()) << "with the start sound";
    for (int k = 0; k < int(60.0 / kStep) && trace.lines(" attack Player ").empty(); ++k) steps(1);
    EXPECT_FALSE(trace.lines(" attack Player ").empty()) << "they come for him and bite";

    // The horde was copied beforehand because released() drops a zombie once it dies. The step
    // after each hit lets one death be handled before the next.
    for (auto* z : horde) {
        z->ZombieHealthStats.onDamage(1000);
        steps(1);
    }
    EXPECT_EQ(LevelControl::currentSurvivalWaveNum, 2);
    EXPECT_EQ(LevelControl::currentLevelNum, 2) << "the next wave plays the next entry";
    EXPECT_TRUE(waves->_soundProperties.source->isPlaying()) << "the end sound";
    ASSERT_TRUE(waitFor("SurvivalWaveNum_GUI", 0.2)) << "the next wave's screen at once";
    EXPECT_EQ(waveScreenText(), "WAVE 2");

    // FIGHT! after a mid-scene advance: this scene holds no wave 2, so it reloads into it.
    tap("PlayBtn");
    // Together with the step inside tap, this gives the reload three frames.
    steps(2);
    // The old pointer belonged to the scene that was just replaced.
    waves = spawner();
    ASSERT_NE(waves, nullptr);
    ASSERT_EQ(waves->_Waves.size(), 1u);
    EXPECT_EQ(waves->_Waves[0].NoOfZombies, 4) << "a fresh scene with level 2's wave";
    // The three kills of wave 1 must not count towards wave 2.
    EXPECT_EQ(LevelControl::noOfEnemiesKilled, 0);
    ASSERT_TRUE(waitFor("SurvivalWaveNum_GUI", 1.0)) << "the wave screen after the reload";
    EXPECT_EQ(waveScreenText(), "WAVE 2");
    tap("PlayBtn");
    EXPECT_TRUE(waitFor("Gameplay_GUI", 0.2)) << "and now it plays";
    EXPECT_EQ(LevelControl::LevelControlInstance()->startedLevelNum(), 2);
    ASSERT_NE(scenePlayer(), nullptr);
    for (int k = 0; k < int(6.0 / kStep) && released().size() < 4; ++k) steps(1);
    EXPECT_EQ(released().size(), 4u);
}

TEST_F(Survival, PastTheTablesEndTheWavesGoOnWithMoreAndTougherZombies) {
    ModeSelectionManager::currentMode = ModeSelectionManager::kSurvivalMode;
    LevelControl::currentLevelNum = 12;  // the table has ten: round 1, its ninth entry again
    // Set by the tests that go straight into a level without tapping through the menu.
    GameGUI_Assigner::isLoadMenuFirstTime = true;
    ASSERT_TRUE(loadGameplay());
    steps(2);
    Zedra::WaveSpawner* waves = spawner();
    ASSERT_NE(waves, nullptr);
    ASSERT_EQ(waves->_Waves.size(), 1u);
    // Index 8 is the ninth entry, as the table counts from zero.
    const int base = LevelControl::LevelControlInstance()->playerMissionInfo[8].numOfTotalZombiesInMission;
    // The extra is a quarter of the base, rounded up by integer division: a base of 8 gives 8 + 2
    // = 10, and a base of 9 gives 9 + 3 = 12.
    EXPECT_EQ(waves->_Waves[0].NoOfZombies, base + (base + 3) / 4);
    // Not an exact match, because a wave holds at least one zombie of each type even when that
    // exceeds its count.
    ASSERT_GE(waves->_Waves[0]._myZombies.size(), std::size_t(base + (base + 3) / 4));
    for (const auto& z : waves->_Waves[0]._myZombies) {
        const auto& health = z->getComponent<ZedraZombieStateManager>()->ZombieHealthStats;
        // Current health must be raised along with the maximum, so that a tougher zombie starts at
        // full health.
        EXPECT_EQ(health.CurrentHealth, health.Health);
        // The entry mixes types: each is half again as tough as its own template.
        const std::string type = z->name().substr(0, z->name().find('('));
        std::string error;
        const ob::GameObject* original = source.loadTemplate(engine, "templates/zombies/" + type, error);
        ASSERT_NE(original, nullptr) << error;
        const int own = original->getComponent<ZedraZombieStateManager>()->ZombieHealthStats.Health;
        // Multiplying before dividing matters in integers: 75 gives 225 / 2 = 112, whereas 3 / 2
        // taken first would be 1 and leave 75.
        EXPECT_EQ(health.Health, own * 3 / 2) << "half again as tough: " << z->name();
    }
    ASSERT_NE(scenePlayer(), nullptr);
    // One zombie is enough here, as how many appear at once depends on the points near the player.
    for (int k = 0; k < int(6.0 / kStep) && released().empty(); ++k) steps(1);
    EXPECT_FALSE(released().empty());
}

TEST_F(Survival, MissionLevelsLeaveTheSpawnerOff) {
    ModeSelectionManager::currentMode = ModeSelectionManager::kMissionMode;
    GameGUI_Assigner::isLoadMenuFirstTime = true;
    ASSERT_TRUE(loadGameplay());
    // Longer than the five-second start delay, so a spawner that was wrongly running would have
    // shown itself.
    seconds(6.0);
    ASSERT_NE(spawner(), nullptr);
    EXPECT_FALSE(spawner()->enabled());
    EXPECT_TRUE(spawner()->_Waves.empty());
    EXPECT_EQ(engine.findObjectsOfType<ZedraZombieStateManager>().size(), 3u) << "level 1 places its own";
}

TEST_F(Survival, BackOnTheMenuNoWaveComesForThePlayer) {
    ASSERT_TRUE(loadGameplay());
    tap("PlayBtn");
    tap("SurvivalBtn");
    ASSERT_TRUE(waitFor("SurvivalWaveNum_GUI", 4.0));
    tap("PlayBtn");
    ASSERT_TRUE(waitFor("Gameplay_GUI", 0.2));
    tap("PauseBtn");
    ASSERT_TRUE(waitFor("Pause_GUI", 0.2));
    tap("MenuBtn");
    ASSERT_TRUE(waitFor("Menu_GUI", 1.0));
    ASSERT_NE(scenePlayer(), nullptr);
    // Past the start delay again, with survival mode still chosen, so only the spawner being off
    // keeps the town empty.
    seconds(8.0);
    EXPECT_TRUE(released().empty()) << "the menu's town stays quiet in survival mode too";
    ASSERT_NE(spawner(), nullptr);
    EXPECT_FALSE(spawner()->enabled());
    EXPECT_TRUE(screen("Menu_GUI"));
}

}  // namespace
