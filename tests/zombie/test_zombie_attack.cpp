// The attack: cadence, the damage window, damage bounds, a dead player, a wall in reach, barricades
// and damage regions.
#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "game/extras/barricade.h"
#include "zombie_fixture.h"

using namespace zombietest;

namespace {

// Puts a zombie within reach of a player, a wall, a barricade or a damage region, runs the engine
// in fixed steps and reads back what the attack did. Tests mostly wait for a state with the helper
// below or poll after each step, then compare the zombie's attack behaviour with the other side:
// the hits recorded by the player's health, or the planks a barricade has left. Levels and waves
// are joined only by the tests that need them; elsewhere the zombie acts on its own senses.
class ZombieAttackTest : public ZombieTest {
protected:
    /// Steps until the zombie is in `s` (at most `limit` steps); the time it got there, or -1.
    double until(ZedraZombieStateManager& z, ZombieStates s, int limit = 500) {
        // The state is looked at before stepping, so a zombie already in `s` costs no step and
        // gives the present time. A step is 20 ms, so the default limit of 500 is about 10 s of
        // game time.
        for (int k = 0; k < limit; ++k) {
            if (z.currentZombieState == s) return engine.time().time;
            steps(1);
        }
        // Engine time does not go below zero, so callers tell a timeout from an arrival with a
        // plain `>= 0.0` check.
        return -1;
    }
    /// The level's barricade: three planks 3 m long across x, standing at `at`.
    Barricade& barricadeAt(glm::vec3 at) {
        ob::GameObject* tmpl = source.loadTemplate(engine, "templates/level/Barricade", error_);
        EXPECT_NE(tmpl, nullptr) << error_;
        return *engine.instantiate(*tmpl, at, ob::eulerToQuat({0, 0, 0})).getComponent<Barricade>();
    }
    std::string error_;
};

// Swings are counted from outside, by watching the animator's `isAttacking` flag for a change from
// false to true after each step. The hits on the player are then held against that count.
TEST_F(ZombieAttackTest, TheFirstBiteStartsAttackDelayAfterTheSwitchAndEachAnimationHitsOnce) {
    ground();
    auto p = player({0, 0, 1.3f});
    ZedraZombieStateManager& z = zombie({0, 0, 0});
    const double attacking = until(z, ZombieStates::Attacking);
    ASSERT_GE(attacking, 0.0);
    ob::Animator& anim = *z.animator();
    double firstSwing = -1;
    int swings = 0;
    bool was = false;
    for (int k = 0; k < int(10.0 / kStep); ++k) {
        steps(1);
        const bool now = anim.getBool("isAttacking");
        // Only the rising edge counts: the flag stays up for many steps of one animation, and
        // counting each of those would give dozens of swings for one bite.
        if (now && !was) {
            ++swings;
            if (firstSwing < 0) firstSwing = engine.time().time;
        }
        was = now;
    }
    // The trigger fires after AttackDelay; the attack state is entered at the next animation update.
    EXPECT_NEAR(firstSwing - attacking, z.attackBehaviour.AttackDelay, 0.1);
    EXPECT_GE(swings, 3);
    // One is allowed either way because the loop stops at a fixed time, which may fall inside a
    // swing that has begun but not yet hit.
    EXPECT_NEAR(int(p.health->hits.size()), swings, 1) << "one hit per attack animation";
    for (int hit : p.health->hits) {
        EXPECT_GE(hit, z.attackBehaviour.minDamage);
        // The upper bound is exclusive: `maxDamage` itself must not be dealt, while `minDamage`
        // may be.
        EXPECT_LT(hit, z.attackBehaviour.maxDamage);
    }
}

// Drives a hand-made ZombieAttack through enter, update and exit directly, without stepping the
// engine, so the animation time is exactly what the test sets. Entering and leaving switch
// `isAttacking`; each update writes `canAttack` on the zombie the animator belongs to.
TEST_F(ZombieAttackTest, TheDamageWindowIsOpenFromItsStartUpToButNotIncludingItsEnd) {
    ground();
    ZedraZombieStateManager& z = zombie({0, 0, 0});
    ZombieAttack window;
    window.attackStartTime = 0.4f;
    window.attackEndTime = 0.6f;
    ob::AnimatorStateInfo info;
    window.onStateEnter(*z.animator(), info, 0);
    EXPECT_TRUE(z.animator()->getBool("isAttacking"));
    // The case times 0.4 and 0.6 are the same float literals as the window's bounds, so these two
    // cases hit the bounds exactly: 0.4 must open it (inclusive) and 0.6 must already shut it
    // (exclusive).
    for (auto [t, open] :
         {std::pair{0.39f, false}, {0.4f, true}, {0.5f, true}, {0.6f, false}, {0.9f, false}}) {
        info.normalizedTime = t;
        window.onStateUpdate(*z.animator(), info, 0);
        EXPECT_EQ(z.attackBehaviour.canAttack, open) << "at " << t;
    }
    window.onStateExit(*z.animator(), info, 0);
    EXPECT_FALSE(z.animator()->getBool("isAttacking"));
}

TEST_F(ZombieAttackTest, APlayerAtNoHealthOnlySeesTheHitEffect) {
    ground();
    auto p = player({0, 0, 1.3f});
    // Set before the first step, so that no bite can land while he still has health.
    p.health->currentHealth = 0;
    ZedraZombieStateManager& z = zombie({0, 0, 0});
    seconds(6.0);
    EXPECT_EQ(z.currentZombieState, ZombieStates::Attacking);
    EXPECT_TRUE(p.health->hits.empty());
    // The effect goes through the controller and the damage through the health, which is why one
    // can be counted while the other stays empty.
    EXPECT_GE(p.controller->damageEffects, 1);
}

TEST_F(ZombieAttackTest, APlayerInReachBehindAWallTurnsTheZombieBackToChasing) {
    ground();
    auto p = player({0, 0, 1.6f});
    // The wall fills z 0.7 to 0.9 and is 4 m wide and 3 m high, so it cuts the straight line from
    // the zombie at 0 to the player at 1.6.
    wall({0, 1.5f, 0.8f}, {4, 3, 0.2f});
    ZedraZombieStateManager& z = zombie({0, 0, 0});
    steps(1);
    // The state is forced and the search called by hand, so the outcome is read at once and does
    // not depend on the zombie's own way into the attack.
    z.setState(ZombieStates::Attacking);
    z.attackBehaviour.SearchAttackTargets();
    EXPECT_EQ(z.currentZombieState, ZombieStates::Chasing);
    EXPECT_TRUE(z.attackBehaviour.visibleTargets.empty());
    EXPECT_TRUE(p.health->hits.empty());
}

// Builds a small barricade by hand, with no player about, so the barricade alone can draw the
// attack. It follows the link held at both ends, the zombie's `Barricade` and the barricade's
// `Zombie`: set when the attack starts, cleared when the last plank is gone.
TEST_F(ZombieAttackTest, ABarricadeIsTornDownThenItsAttackerPatrolsAndLetsItGo) {
    ground();
    ob::GameObject& b = engine.createObject("Barricade");
    b.setTag("Barricades");
    b.setLayer(15);
    b.transform().setPosition({0, 0, 1.2f});
    auto& reach = b.addComponent<ob::BoxCollider>();
    // The root's box is a trigger that marks the area of the barricade without blocking; the solid
    // colliders are on the planks beneath it.
    reach.isTrigger = true;
    reach.size = {2, 2, 0.4f};
    reach.center = {0, 1, 0};
    for (int k = 0; k < 2; ++k) {
        ob::GameObject& plank = engine.createObject("Plank", &b.transform());
        plank.setLayer(15);
        auto& solid = plank.addComponent<ob::BoxCollider>();
        solid.size = {2, 0.3f, 0.1f};
        solid.center = {0, 0.6f + 0.5f * float(k), 0};
    }
    // Added once both planks are in place beneath the root. With one hit per piece, two hits bring
    // the whole thing down.
    auto& barricade = b.addComponent<Barricade>();
    barricade.hitsPerPiece = 1;
    ZedraZombieStateManager& z = zombie({0, 0, 0});
    ASSERT_GE(until(z, ZombieStates::Attacking), 0.0);
    EXPECT_TRUE(z.attackBehaviour.isAttackingBarricades);
    EXPECT_EQ(barricade.Zombie.get(), &z);
    EXPECT_EQ(z.attackBehaviour.Barricade.get(), &barricade);

    // Tearing down takes several attack animations with their delays, hence 1500 steps, about 30
    // s, in place of the default 10 s.
    ASSERT_GE(until(z, ZombieStates::Patrolling, 1500), 0.0) << "two planks, then back to patrolling";
    EXPECT_TRUE(barricade.allDequed);
    EXPECT_EQ(barricade.piecesLeft(), 0);
    EXPECT_FALSE(b.transform().child(1)->gameObject().activeSelf()) << "its planks are gone";
    EXPECT_FALSE(barricade.Zombie);
    EXPECT_FALSE(z.attackBehaviour.isAttackingBarricades);
    EXPECT_FALSE(z.attackBehaviour.Barricade);
}

TEST_F(ZombieAttackTest, AWaveZombieTearsDownTheBarricadeOnItsWayAndThenBitesThePlayer) {
    ground();
    auto p = player({0, 0, 8});
    Barricade& barricade = barricadeAt({0, 0, 4});
    ZedraZombieStateManager& z = zombie({0, 0, 0});
    joinWave(z, p.go->transform());
    const int planks = barricade.piecesLeft();
    ASSERT_GT(planks, 0);
    ASSERT_GE(until(z, ZombieStates::Attacking), 0.0);
    EXPECT_EQ(z.attackBehaviour.Barricade.get(), &barricade) << "the barricade in its way comes first";
    // Read at the moment the attack begins, so an empty list shows that the barricade, not the
    // player 4 m behind it, was the first target.
    EXPECT_TRUE(p.health->hits.empty());

    // Ends at the first bite; the 60 s are only a cap for a zombie that does not get through.
    for (int k = 0; k < int(60.0 / kStep) && p.health->hits.empty(); ++k) steps(1);
    EXPECT_TRUE(barricade.allDequed) << barricade.piecesLeft() << " of " << planks << " planks left";
    EXPECT_FALSE(barricade.Zombie);
    EXPECT_FALSE(p.health->hits.empty()) << "then it comes through and bites";
}

TEST_F(ZombieAttackTest, ATornDownBarricadeIsOpenGroundToAZombieChasingThePlayerThrough) {
    ground();
    auto p = player({1.0f, 0, 8});
    Barricade& barricade = barricadeAt({0, 0, 4});
    while (!barricade.allDequed) barricade.OnDamage();
    LevelControl::isInGamePlayState = true;  // a level zombie: it locks on to the player
    ZedraZombieStateManager& z = zombie({1.0f, 0, 0});
    int patrols = 0;
    for (int k = 0; k < int(20.0 / kStep) && p.health->hits.empty(); ++k) {
        const ZombieStates was = z.currentZombieState;
        steps(1);
        // Counts entries into Patrolling, not steps spent there, by comparing the state before and
        // after each step.
        patrols += was != ZombieStates::Patrolling && z.currentZombieState == ZombieStates::Patrolling;
    }
    EXPECT_EQ(patrols, 0) << "the broken barricade does not call off its chase";
    EXPECT_FALSE(p.health->hits.empty()) << "it walks through and bites";
}

// Wave zombies whose way to the player crosses the barricade's planks close to one end, out of line
// with its middle: one that turns about right in front of the planks, its mirror at the other end, and
// one coming from afar whose body would clip the last plank's tip.
struct EndCrossing {
    const char* name;
    glm::vec3 zombieAt;
    float yaw;
    glm::vec3 playerAt;
    // GoogleTest finds this when it prints a parameter, so a failure shows the case's name and not
    // the raw bytes of the struct.
    friend void PrintTo(const EndCrossing& c, std::ostream* os) { *os << c.name; }
};

class BarricadeEndTest : public ZombieAttackTest, public ::testing::WithParamInterface<EndCrossing> {};

TEST_P(BarricadeEndTest, AZombieCrossingNearAnEndIsHeldUntilThePlanksAreDown) {
    const EndCrossing c = GetParam();
    ground();
    auto p = player(c.playerAt);
    Barricade& barricade = barricadeAt({0, 0, 4});
    ZedraZombieStateManager& z = zombie(c.zombieAt, c.yaw);
    joinWave(z, p.go->transform());

    bool attackedIt = false;
    // Starts below any position in the scene, so the first step measured replaces it.
    float deepest = -1e9f;
    for (int k = 0; k < int(60.0 / kStep) && p.health->hits.empty(); ++k) {
        steps(1);
        // Latched with `|=`, because the link to the barricade is dropped once the planks are down
        // and would be gone by the end of the loop.
        attackedIt |= z.attackBehaviour.Barricade.get() == &barricade;
        // Measured only while planks stand: going past z = 4 is wrong before they fall and
        // expected afterwards.
        if (!barricade.allDequed) deepest = std::max(deepest, z.transform().position().z);
    }
    EXPECT_TRUE(attackedIt) << "it tears at the planks in its way";
    EXPECT_LT(deepest, 4.0f) << "it never walks through the standing planks";
    EXPECT_TRUE(barricade.allDequed) << barricade.piecesLeft() << " planks left";
    EXPECT_FALSE(p.health->hits.empty()) << "then it comes through and bites";
}

// The planks reach from x = -1.5 to 1.5 at z = 4. From (1, 3) to (2.5, 8) the straight way crosses
// there at x = 1 + 1.5 / 5 = 1.3, just inside the end. From (0.14, 0.36) to (-3.79, 8.41) it
// crosses at about -1.64, some 0.14 m outside the tip, so only the body's width touches the plank.
INSTANTIATE_TEST_SUITE_P(
    Barricade, BarricadeEndTest,
    ::testing::Values(EndCrossing{"TurningAtTheRightEnd", {1.0f, 0, 3.0f}, 180.0f, {2.5f, 0, 8}},
                      EndCrossing{"TurningAtTheLeftEnd", {-1.0f, 0, 3.0f}, 180.0f, {-2.5f, 0, 8}},
                      EndCrossing{"ClippingTheTipFromAfar", {0.14f, 0, 0.36f}, -59.0f, {-3.79f, 0, 8.41f}}),
    [](const ::testing::TestParamInfo<EndCrossing>& i) { return std::string(i.param.name); });

// The zombie stands inside the region throughout, so the health must fall by the clock and not
// with each physics step. From 100 it goes to 98 at first contact, is still 98 after 0.9 s, 96
// after 1.1 s and 94 after 2.1 s.
TEST_F(ZombieAttackTest, ADamageRegionHurtsAtOnceAndThenOnceASecond) {
    ground();
    ZedraZombieStateManager& z = zombie({0, 0, 0});
    steps(1);
    ob::GameObject& fire = engine.createObject("Fire");
    auto& area = fire.addComponent<ob::BoxCollider>();
    area.isTrigger = true;
    area.size = {3, 3, 3};
    fire.addComponent<AIDamageRegion>().DamagePerSecond = 2;
    steps(1);
    EXPECT_EQ(z.ZombieHealthStats.CurrentHealth, 98) << "the first contact hurts at once";
    seconds(0.9);
    EXPECT_EQ(z.ZombieHealthStats.CurrentHealth, 98);
    seconds(0.2);
    EXPECT_EQ(z.ZombieHealthStats.CurrentHealth, 96);
    seconds(1.0);
    EXPECT_EQ(z.ZombieHealthStats.CurrentHealth, 94);
}

}  // namespace
