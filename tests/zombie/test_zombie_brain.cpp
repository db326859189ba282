// The zombie's brain on the real template: the lock-on as play begins, the walk to the player over the
// navmesh, the state trace.
#include "engine/anim/humanoid_rig.h"
#include "engine/render/debug_lines.h"
#include "game/waves/spawn_helper.h"
#include "game/waves/wave_spawner.h"
#include "zombie_fixture.h"

using namespace zombietest;

namespace {

// Runs template zombies in a small scene and checks what the brain decides: whom it chases and
// when, how a walk ends in bites, and what it writes to the trace. Whether play has begun, or the
// zombie has joined a wave, decides if it gets its target at once or waits for its senses, so
// tests set this up before stepping. Further tests compare the zombie types with one another, load
// the level pieces and count the debug lines.
class ZombieBrain : public ZombieTest {};

// Sight, facing and distance are all set against the zombie, so only the lock-on can make it
// chase. Four steps and then six put the switch between 80 and 120 ms after its creation.
TEST_F(ZombieBrain, LocksOnToThePlayerAbout100msAfterItsCreationWhereverHeIs) {
    ground(40.0f);
    wall({0, 1.5f, 10}, {20, 3, 1});  // no sight line
    auto p = player({0, 0, 30});
    LevelControl::isInGamePlayState = true;
    // Capturing starts before the zombie is made, so its earliest state lines are in the trace
    // too.
    TraceCapture trace;
    ZedraZombieStateManager& z = zombie({0, 0, 0}, 180.0f);  // facing away
    steps(4);                                                // 80 ms
    EXPECT_NE(z.currentZombieState, ZombieStates::Chasing);
    steps(2);  // 120 ms
    EXPECT_EQ(z.currentZombieState, ZombieStates::Chasing);
    EXPECT_EQ(z.chaseBehaviour.currentChasingTargetTag, "Player");
    // The target is the player's own transform, not a copy of his position, so the chase follows
    // him as he moves.
    EXPECT_EQ(z.chaseBehaviour.targetPosition.get(), &p.go->transform());
    // Exactly one line: the state is entered once and not set anew on later steps.
    EXPECT_EQ(trace.lines("zombie " + z.traceName() + " state Chasing").size(), 1u);
}

// The counterpart of the lock-on test: the same zombie facing away, but without
// `isInGamePlayState` set. One second is about ten times the lock-on delay, so a lock-on would
// have shown by then.
TEST_F(ZombieBrain, OutsideALevelItWaitsForItsSenses) {
    ground();
    player({0, 0, 25});
    ZedraZombieStateManager& z = zombie({0, 0, 0}, 180.0f);
    seconds(1.0);
    EXPECT_EQ(z.currentZombieState, ZombieStates::Idle);
    EXPECT_TRUE(z.chaseBehaviour.currentChasingTargetTag.empty());
}

// One long run checked from three sides: where the zombie ends up, the hits and times kept by the
// player's health, and the trace lines, which must tell the same bites in the same order.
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
    // Needs at least three hits, asserted above, so that there are at least two gaps to measure.
    for (std::size_t k = 0; k < p.health->hits.size(); ++k) {
        EXPECT_GE(p.health->hits[k], 5);
        EXPECT_LE(p.health->hits[k], 9);
        // Each bite comes at least AttackDelay after the previous one (plus the attack clip).
        if (k > 0) {
            EXPECT_GT(p.health->hitTimes[k] - p.health->hitTimes[k - 1], 1.0);
        }
    }
    const auto bites = trace.lines("zombie " + z.traceName() + " attack Player ");
    // An ASSERT, as the next line reads `bites[0]`: equal sizes with three or more hits make sure
    // that it exists.
    ASSERT_EQ(bites.size(), p.health->hits.size());
    EXPECT_NE(bites[0].find("attack Player " + std::to_string(p.health->hits[0])), std::string::npos);
    // Each bite's line, then the bitten player's line for the same amount.
    const auto lines = trace.lines(" ");
    std::size_t k = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (lines[n].find(" attack Player ") == std::string::npos) continue;
        // `k` counts bites and `n` counts lines. Both bounds are asserted before use, since the
        // code below reads hit `k` and also the line after `n`.
        ASSERT_LT(k, p.health->hits.size());
        ASSERT_LT(n + 1, lines.size());
        EXPECT_NE(lines[n].find("attack Player " + std::to_string(p.health->hits[k])), std::string::npos);
        EXPECT_NE(lines[n + 1].find("player hit " + std::to_string(p.health->hits[k])), std::string::npos)
            << "the attacker's line comes before the victim's";
        ++k;
    }
}

}  // namespace

namespace {

struct TypeCase {
    const char* path;
    int health;
    DeathType death;
};

// Makes two zombies of each type from the same template. Their health and way of dying must match
// the table, while the bodies must differ from each other.
TEST_F(ZombieBrain, EveryTypeIsTheOneBrainWithItsOwnValuesAndNoTwoZombiesLookAlike) {
    ground();
    for (const TypeCase& c : {TypeCase{"templates/zombies/Zedra", 100, DeathType::Animation},
                              TypeCase{"templates/zombies/Runner", 50, DeathType::Ragdoll},
                              TypeCase{"templates/zombies/Crawler", 80, DeathType::Animation},
                              TypeCase{"templates/zombies/Boss", 600, DeathType::Animation}}) {
        SCOPED_TRACE(c.path);
        ZedraZombieStateManager& a = zombie({-3, 0, 0}, 0.0f, c.path);
        ZedraZombieStateManager& b = zombie({3, 0, 0}, 0.0f, c.path);
        EXPECT_EQ(a.ZombieHealthStats.Health, c.health);
        EXPECT_EQ(a.ZombieHealthStats.CurrentHealth, c.health);
        EXPECT_EQ(a.ZombieHealthStats._DeathType, c.death);
        EXPECT_FALSE(a.ZombieHealthStats.allRenderers.empty()) << "its body is drawn";
        auto* ra = a.gameObject().getComponent<ob::HumanoidRig>();
        auto* rb = b.gameObject().getComponent<ob::HumanoidRig>();
        ASSERT_TRUE(ra && rb);
        // Either difference is enough: two of the same height pass if their skin differs, and the
        // other way round.
        EXPECT_TRUE(ra->height != rb->height || !(ra->skinColor == rb->skinColor)) << "not clones";
        ob::Transform* head = ra->bone(ob::HumanBone::Head);
        ASSERT_NE(head, nullptr);
        // Looked up beneath the head bone, so the collider moves with the head as the rig is
        // animated.
        ASSERT_NE(head->find("HeadCollider"), nullptr);
        EXPECT_TRUE(head->find("HeadCollider")->gameObject().compareTag("headshot"));
        engine.destroy(a.gameObject());
        engine.destroy(b.gameObject());
        // The pair is destroyed and a step run before the next type is placed at the same two
        // spots.
        steps(1);
    }
}

// The types read apart at a glance: by girth and height (a lean runner, a low crawler, a hulking boss)
// and by the colours of skin and clothes.
TEST_F(ZombieBrain, EachTypeHasItsOwnSilhouetteAndColours) {
    ground();
    struct Look {
        float width = 0, height = 0;
        ob::Color skin;
    };
    // Takes the measures of one zombie and removes it again, so the four types are looked at one
    // by one in the same place. It returns a value, so the fatal ASSERT_ macros cannot be used
    // inside it.
    const auto lookOf = [&](const std::string& path) {
        ZedraZombieStateManager& z = zombie({0, 0, 0}, 0.0f, path);
        Look l;
        // The width is that of the widest single body part, not of the whole figure, so the pose
        // and spread arms do not count.
        for (const auto& r : z.ZombieHealthStats.allRenderers) l.width = std::max(l.width, r->size.x);
        l.height = z.gameObject().getComponent<ob::HumanoidRig>()->height;
        l.skin = z.gameObject().getComponent<ob::HumanoidRig>()->skinColor;
        engine.destroy(z.gameObject());
        steps(1);
        return l;
    };
    const Look walker = lookOf("templates/zombies/Zedra"), runner = lookOf("templates/zombies/Runner"),
               crawler = lookOf("templates/zombies/Crawler"), boss = lookOf("templates/zombies/Boss");
    // The limits are relative to the walker measured in the same run: if its widest part were 0.5
    // m, the runner's would have to be under 0.425 m and the boss's over 0.7 m.
    EXPECT_LT(runner.width, walker.width * 0.85f) << "the runner is lean";
    EXPECT_GT(boss.width, walker.width * 1.4f) << "the boss is broad";
    EXPECT_GT(boss.height, walker.height + 0.1f);
    EXPECT_LT(crawler.height, walker.height - 0.2f);
    EXPECT_GT(runner.skin.b, runner.skin.g - 0.05f) << "pale grey, not green";
    EXPECT_LT(crawler.skin.b, 0.3f) << "rotten brown-green";
}
// Only loads each template and does not place it; a failure names the path and the loader's own
// message.
TEST_F(ZombieBrain, TheLevelPiecesLoadAsTemplates) {
    for (const char* path :
         {"templates/level/PatrolPath", "templates/level/Carcass", "templates/level/NoiseMaker",
          "templates/level/Fire", "templates/level/VaultWall", "templates/level/Barricade"}) {
        std::string error;
        EXPECT_NE(source.loadTemplate(engine, path, error), nullptr) << path << ": " << error;
    }
}

}  // namespace

namespace {

// Follows a wave zombie from joining to death. The goal is a bare object without tag or collider,
// so the zombie can only have it as a target from the spawner.
TEST_F(ZombieBrain, AWaveZombieChasesItsSpawnersTargetIgnoresTriggersAndLeavesTheWaveAtDeath) {
    ground();
    ob::GameObject& goal = engine.createObject("WaveTarget");
    goal.transform().setPosition({0, 0, 12});
    ZedraZombieStateManager& z = zombie({0, 0, 0});
    Zedra::WaveSpawner& spawner = joinWave(z, goal.transform());
    steps(2);  // its first physics step comes after its start
    EXPECT_EQ(z.currentZombieState, ZombieStates::Chasing) << "from its first step";
    EXPECT_EQ(z.chaseBehaviour.targetPosition.get(), &goal.transform());

    ob::GameObject& spot = engine.createObject("Destination");
    spot.setTag("Destination");
    spot.setLayer(11);
    spot.transform().setPosition(z.transform().position());
    // A trigger put right on the zombie, so the two overlap from the next physics step on.
    spot.addComponent<ob::SphereCollider>().isTrigger = true;
    steps(2);
    EXPECT_EQ(z.currentZombieState, ZombieStates::Chasing) << "a destination does not stop it";

    // More than any type's health here (the boss has 600), so one blow kills. No step follows: the
    // spawn point and the wave's list must be up to date when `onDamage` returns.
    z.ZombieHealthStats.onDamage(1000);
    EXPECT_EQ(spawner._SpawnPoints[0].currentlySpawned, 0) << "its place is free again";
    EXPECT_TRUE(spawner._Waves[0]._myZombies.empty()) << "it has left its wave";
}

// Moves the player in two jumps, first out of the sensor's range and then behind the zombie.
// Chasing the place where it last sensed him would lead it the wrong way.
TEST_F(ZombieBrain, AWaveZombieThatLosesThePlayerFromItsSensesStillChasesHim) {
    ground();
    auto p = player({0, 0, 4});
    LevelControl::isInGamePlayState = true;
    ZedraZombieStateManager& z = zombie({0, 0, 0});
    joinWave(z, p.go->transform());
    seconds(1.0);
    ASSERT_EQ(z.chaseBehaviour.currentChasingTargetTag, "Player") << "it has seen him";
    // He runs off, out of its sensor sphere, and on: it must not settle for where it lost him.
    p.go->transform().setPosition({0, 0, 20});
    // Time for the senses to lose him before he moves on.
    seconds(0.5);
    const glm::vec3 away(0, 0, -14);  // behind it
    p.go->transform().setPosition(away);
    EXPECT_EQ(z.chaseBehaviour.targetPosition.get(), &p.go->transform());
    // Measured after the jump. From 15 m, say, it would have to be within 9 m eight seconds later,
    // which takes an average of more than 0.75 m/s towards him.
    const float before = glm::distance(z.transform().position(), away);
    seconds(8.0);
    EXPECT_LT(glm::distance(z.transform().position(), away), before - 6.0f) << "it comes after him";
}

TEST_F(ZombieBrain, DebugLinesShowThePathTheLineToTheTargetAndTheViewCone) {
    ground();
    player({4, 0, 10});
    LevelControl::isInGamePlayState = true;
    ZedraZombieStateManager& z = zombie({0, 0, 0});
    // Ten steps are 200 ms, past the lock-on at about 100 ms, so there is a target and a path to
    // draw.
    steps(10);
    ob::DebugLines& lines = ob::DebugLines::instance();
    // Switched on for a single step, so the counts below stand for one drawing of each line.
    lines.setEnabled(true);
    steps(1);
    int path = 0, target = 0, cone = 0;
    for (const ob::DebugLine& l : lines.lines()) {
        path += l.color == z.drawGizmos.pathGizmoColor;
        target += l.color == z.drawGizmos.lineGizmoColor;
        // The cone is whatever has neither of the other two colours, so the counts hold only as
        // long as the path and target colours differ from each other and from the cone's.
        cone += !(l.color == z.drawGizmos.pathGizmoColor) && !(l.color == z.drawGizmos.lineGizmoColor);
    }
    // `DebugLines` is one shared instance, so it is switched off before the checks and does not
    // stay on for later tests.
    lines.setEnabled(false);
    EXPECT_GE(path, 1);
    EXPECT_EQ(target, 1);
    EXPECT_GE(cone, 3) << "two edges and the arc";
}

}  // namespace
