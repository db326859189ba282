// Level 1 of the real gameplay scene with the real player: its zombies take up the chase, walk to him
// over the town's navmesh, bite his health at the attack cadence, die to hits, count the kills, and the
// last kill brings the mission-complete banner. Its own executable: it needs the game's player types,
// which the other zombie tests replace with the fixture player.
#include "engine/ui/text.h"
#include "scene_fixture.h"

using namespace zombietest;

namespace {

using ZombieLevel = ZombieSceneTest;

TEST_F(ZombieLevel, Level1sZombiesHuntThePlayerBiteHisHealthAndTheirLastDeathCompletesTheMission) {
    std::string error;
    ASSERT_TRUE(ob::loadStartupScene(engine, source, "scenes/Gameplay", error)) << error;
    steps(1);
    tap("PlayBtn");
    tap("MissionBtn");
    tap("Level1");
    ASSERT_TRUE(waitFor("Gameplay_GUI", 5.0));
    ASSERT_TRUE(waitFor("Objective_GUI", 1.0));
    tap("PlayBtn");

    // The scene's player: the zombies' bites reach his health.
    VantorFPSController* player = scenePlayer();
    ASSERT_NE(player, nullptr);
    ob::GameObject* me = &player->gameObject();
    EXPECT_EQ(engine.findWithTag("Player"), me);
    TraceCapture trace;

    std::vector<ZedraZombieStateManager*> horde = engine.findObjectsOfType<ZedraZombieStateManager>();
    ASSERT_EQ(horde.size(), 3u) << "level 1 places three zombies";
    for (auto* z : horde)
        EXPECT_EQ(z->chaseBehaviour.currentChasingTargetTag, "Player") << "locked on at the start";

    // They come to him through the streets and bite.
    for (int k = 0; k < int(60.0 / kStep) && trace.lines(" attack Player ").size() < 4; ++k) steps(1);
    const std::vector<std::string> bites = trace.lines(" attack Player ");
    ASSERT_GE(bites.size(), 4u) << "bitten";
    int bitten = 0;
    for (const std::string& line : bites) {
        const int amount = std::stoi(line.substr(line.rfind(' ') + 1));
        EXPECT_GE(amount, 5);
        EXPECT_LE(amount, 9);
        bitten += amount;
    }
    EXPECT_EQ(player->Health.currentHealth, 100000 - bitten) << "every bite comes off his health";
    EXPECT_EQ(trace.lines("player health ").size(), bites.size());
    int near = 0;
    for (auto* z : horde) near += glm::distance(z->transform().position(), me->transform().position()) < 2.5f;
    EXPECT_GE(near, 1);

    // He fights back: ten body hits each, as his gun would deal them.
    ob::ui::RichText* kills = LevelControl::LevelControlInstance()->enemiesRemainingTxt.get();
    ASSERT_NE(kills, nullptr);
    for (std::size_t n = 0; n < horde.size(); ++n) {
        for (int hit = 0; hit < 10; ++hit) {
            horde[n]->ZombieHealthStats.onDamage(10);
            steps(1);
        }
        EXPECT_EQ(horde[n]->currentZombieState, ZombieStates::Die);
        EXPECT_EQ(kills->text, std::to_string(n + 1) + " / 3");
    }
    EXPECT_TRUE(waitFor("CompleteResponse_GUI", 1.5)) << "the last kill raises EnemyDie: the complete banner";
}

}  // namespace
