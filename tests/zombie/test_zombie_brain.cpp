// The zombie's brain on the real template: the lock-on as play begins, the walk to the player over the
// navmesh, the state trace.
#include "zombie_fixture.h"

using namespace zombietest;

namespace {

class ZombieBrain : public ZombieTest {};

TEST_F(ZombieBrain, LocksOnToThePlayerAbout100msAfterItsCreationWhereverHeIs) {
    ground(40.0f);
    wall({0, 1.5f, 10}, {20, 3, 1});  // no sight line
    auto p = player({0, 0, 30});
    LevelControl::isInGamePlayState = true;
    TraceCapture trace;
    ZedraZombieStateManager& z = zombie({0, 0, 0}, 180.0f);  // facing away
    steps(4);                                               // 80 ms
    EXPECT_NE(z.currentZombieState, ZombieStates::Chasing);
    steps(2);  // 120 ms
    EXPECT_EQ(z.currentZombieState, ZombieStates::Chasing);
    EXPECT_EQ(z.chaseBehaviour.currentChasingTargetTag, "Player");
    EXPECT_EQ(z.chaseBehaviour.targetPosition.get(), &p.go->transform());
    EXPECT_EQ(trace.lines("zombie " + z.traceName() + " state Chasing").size(), 1u);
}

TEST_F(ZombieBrain, OutsideALevelItWaitsForItsSenses) {
    ground();
    player({0, 0, 25});
    ZedraZombieStateManager& z = zombie({0, 0, 0}, 180.0f);
    seconds(1.0);
    EXPECT_EQ(z.currentZombieState, ZombieStates::Idle);
    EXPECT_TRUE(z.chaseBehaviour.currentChasingTargetTag.empty());
}

TEST_F(ZombieBrain, WalksToThePlayerOverTheNavmeshAndBitesAtTheAttackCadence) {
    ground();
    auto p = player({0, 0, 8});
    LevelControl::isInGamePlayState = true;
    TraceCapture trace;
    ZedraZombieStateManager& z = zombie({0, 0, 0});
    seconds(12.0);
    const float d = glm::distance(z.transform().position(), p.go->transform().position());
    EXPECT_LT(d, 2.0f) << "the zombie walks up to the player";
    ASSERT_GE(p.health->hits.size(), 3u) << "and bites him, again and again";
    for (std::size_t k = 0; k < p.health->hits.size(); ++k) {
        EXPECT_GE(p.health->hits[k], 5);
        EXPECT_LE(p.health->hits[k], 9);
        // Each bite comes at least AttackDelay after the previous one (plus the attack clip).
        if (k > 0) EXPECT_GT(p.health->hitTimes[k] - p.health->hitTimes[k - 1], 1.0);
    }
    const auto bites = trace.lines("zombie " + z.traceName() + " attack Player ");
    ASSERT_EQ(bites.size(), p.health->hits.size());
    EXPECT_NE(bites[0].find("attack Player " + std::to_string(p.health->hits[0])), std::string::npos);
}

}  // namespace
