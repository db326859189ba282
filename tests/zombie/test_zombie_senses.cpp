// Sight, target priorities, the lost chase to the "Last Known Position" marker, patrols and turning on
// the spot, on the real template.
#include "engine/anim/animator.h"
#include "zombie_fixture.h"

using namespace zombietest;

namespace {

// Puts a player, walls and waypoints around zombies and checks what they notice, whom they chase
// and which state follows. Some tests call SearchVisibleTarget() or CanChaseThisTarget() by hand
// to isolate one decision; others switch on LevelControl::isInGamePlayState and let stepping drive
// the senses. The outcome is read from chaseBehaviour, where the target transform and its tag are
// separate: a zombie heading for the last known position has a target but an empty tag. Patrol,
// turning and pace are observed over many steps, and GetAngle() is checked by itself at the end.
class ZombieSenses : public ZombieTest {
protected:
    /// A zombie at the origin facing +Z with sight set to this cone, and nothing locked on.
    ZedraZombieStateManager& looker(float angle, float range) {
        ZedraZombieStateManager& z = zombie({0, 0, 0});
        z.sightBehaviour.Angle = angle;
        z.sightBehaviour.Range = range;
        return z;
    }
};

struct SightCase {
    // Becomes part of the generated test name, so it must be unique and consist of letters, digits
    // or underscores.
    const char* name;
    float angle;  // full cone width
    float range;
    glm::vec3 at;  // the player's position
    bool seen;
};

class SightCone : public ZombieSenses, public ::testing::WithParamInterface<SightCase> {};

TEST_P(SightCone, SeesOnlyInsideTheStrictConeAndRange) {
    const SightCase& c = GetParam();
    ground();
    auto p = player(c.at);
    ZedraZombieStateManager& z = looker(c.angle, c.range);
    steps(1);
    z.sightBehaviour.SearchVisibleTarget();
    // Compares addresses: the target must be the player's own transform, not merely something at
    // the same place.
    const bool seen = z.chaseBehaviour.targetPosition.get() == &p.go->transform();
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(z.currentZombieState == ZombieStates::Chasing, c.seen);
}

// The limits are strict. A player at {5, 0, 0} is 90 degrees off forward: half of 180 is 90, which
// is not enough, while half of 180.2 is 90.1 and sees him. A zero cone misses even a player
// straight ahead, because 0 is not less than 0. In the range case he is 5 m away against a range
// of 4.
INSTANTIATE_TEST_SUITE_P(Cases, SightCone,
                         ::testing::Values(SightCase{"AheadInRange", 120, 10, {0, 0, 5}, true},
                                           SightCase{"ZeroAngleSeesNothing", 0, 10, {0, 0, 5}, false},
                                           SightCase{"ExactlyAtTheConesEdge", 180, 10, {5, 0, 0}, false},
                                           SightCase{"JustInsideTheEdge", 180.2f, 10, {5, 0, 0}, true},
                                           SightCase{"Behind", 120, 10, {0, 0, -5}, false},
                                           SightCase{"OutOfRange", 120, 4, {0, 0, 5}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZombieSenses, APlayerChaseIgnoresTheAwarenessSensorButASensorChaseGivesWayToThePlayer) {
    ground();
    auto p = player({0, 0, 5});
    ob::GameObject& sensor = engine.createObject("AwarenessTrigger");
    sensor.setTag("AwarenessTrigger");
    ZedraZombieStateManager& z = zombie({0, 0, 0});
    ob::log::Capture log;

    // Despite its question-like name, the call takes the target on when it is allowed to, as the
    // tag checked below shows. The second call is refused and must leave the first target in
    // place.
    z.chaseBehaviour.CanChaseThisTarget(&p.go->transform());
    z.chaseBehaviour.CanChaseThisTarget(&sensor.transform());
    EXPECT_EQ(z.chaseBehaviour.currentChasingTargetTag, "Player");
    EXPECT_TRUE(log.contains("Can't chase : AwarenessTrigger because of low priority then : Player"));

    // A fresh zombie gets the same two targets in the opposite order, so the outcome is shown to
    // follow priority and not who came first.
    ZedraZombieStateManager& other = zombie({3, 0, 0});
    other.chaseBehaviour.CanChaseThisTarget(&sensor.transform());
    other.chaseBehaviour.CanChaseThisTarget(&p.go->transform());
    EXPECT_EQ(other.chaseBehaviour.currentChasingTargetTag, "Player");
    EXPECT_EQ(other.chaseBehaviour.targetPosition.get(), &p.go->transform());
}

TEST_F(ZombieSenses, AWallHidingTheChasedPlayerSendsTheChaseToTheLastKnownPosition) {
    ground();
    auto p = player({0, 0, 6});
    wall({0, 1.5f, 3}, {6, 3, 0.5f});
    ZedraZombieStateManager& z = zombie({0, 0, 0});
    z.sightBehaviour.Angle = 120;
    steps(1);
    // The chase is set by hand because the wall already hides the player. The search that follows
    // finds him blocked and swaps the target for the marker.
    z.chaseBehaviour.CanChaseThisTarget(&p.go->transform());
    z.sightBehaviour.SearchVisibleTarget();

    ob::Transform* marker = z.chaseBehaviour.lastPlayerPosition.get();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(z.chaseBehaviour.targetPosition.get(), marker);
    EXPECT_TRUE(marker->gameObject().activeSelf());
    EXPECT_EQ(marker->gameObject().name(), "Last Known Position");
    // Exact equality is intended: the marker takes over the player's position as it is.
    EXPECT_EQ(marker->position(), p.go->transform().position());
    EXPECT_TRUE(z.chaseBehaviour.currentChasingTargetTag.empty());
    EXPECT_EQ(z.currentZombieState, ZombieStates::Chasing) << "it walks on to where he was";

    // A hidden target that is not being chased changes nothing.
    ZedraZombieStateManager& idle = zombie({2, 0, 0});
    // From x = 2 the line to the player crosses the wall's middle at x = 1, well inside its span
    // of -3 to 3, so he is hidden from this zombie as well.
    idle.sightBehaviour.Angle = 120;
    steps(1);
    idle.sightBehaviour.SearchVisibleTarget();
    EXPECT_FALSE(idle.chaseBehaviour.targetPosition);
    EXPECT_FALSE(idle.chaseBehaviour.lastPlayerPosition->gameObject().activeSelf());
}

TEST_F(ZombieSenses, ALostPlayerLeadsToTheMarkerThenIdleForThePatrolDelayThenThePatrol) {
    ground();
    auto p = player({0, 0, 4});
    LevelControl::isInGamePlayState = true;
    ZedraZombieStateManager& z = zombie({0, 0, 0});
    ob::log::Capture log;
    steps(6);  // locked on
    ASSERT_EQ(z.chaseBehaviour.currentChasingTargetTag, "Player");
    // He runs off at 6 m/s, out of the sensor sphere (12 m) and, behind a wall, out of sight.
    wall({0, 1.5f, 12}, {10, 3, 0.5f});
    float leftAt = 0;
    for (int k = 0;
         k < 200 && z.chaseBehaviour.targetPosition.get() != z.chaseBehaviour.lastPlayerPosition.get(); ++k) {
        p.go->transform().setPosition(p.go->transform().position() + glm::vec3(0, 0, 6 * kStep));
        steps(1);
        // Updated after each step, so on exit it holds where the player stood when the chase was
        // lost.
        leftAt = p.go->transform().position().z;
    }
    ASSERT_EQ(z.chaseBehaviour.targetPosition.get(), z.chaseBehaviour.lastPlayerPosition.get());
    EXPECT_EQ(z.currentZombieState, ZombieStates::Chasing);
    const glm::vec3 spot = z.chaseBehaviour.lastPlayerPosition->position();
    EXPECT_NEAR(spot.z, leftAt, 0.1f) << "the marker is where he was last sensed";
    // 20 m to the side is already beyond the 12 m sensor sphere, so he is not picked up again
    // while the zombie walks to the marker.
    p.go->transform().setPosition({20, 0, 25});  // far away, out of the way

    int idleAt = -1;
    for (int k = 0; k < 1000 && idleAt < 0; ++k) {
        steps(1);
        if (z.currentZombieState == ZombieStates::Idle) idleAt = k;
    }
    ASSERT_GE(idleAt, 0) << "the zombie reaches the marker";
    EXPECT_TRUE(log.contains("Destination Reached"));
    EXPECT_FALSE(z.chaseBehaviour.lastPlayerPosition->gameObject().activeSelf());
    // Samples 0.2 s before and, after 0.4 s more, 0.2 s past the end of the patrol delay, which
    // pins the length of the pause from both sides.
    seconds(z.patrolBehaviour.PatrolDelay - 0.2);
    EXPECT_EQ(z.currentZombieState, ZombieStates::Idle);
    seconds(0.4);
    EXPECT_EQ(z.currentZombieState, ZombieStates::Patrolling);
}

TEST_F(ZombieSenses, EqualDelayTimerAndPatrolDelayLeaveTheStateAsItIs) {
    ground();
    ZedraZombieStateManager& z = zombie({0, 0, 0});
    steps(1);
    // Set by hand to something other than Idle, so that "left as it is" can be told apart from a
    // change to Idle.
    z.setState(ZombieStates::Patrolling);
    z._globalDelayTimer = z.patrolBehaviour.PatrolDelay;
    steps(1);
    EXPECT_EQ(z.currentZombieState, ZombieStates::Patrolling);
    // Half a second short of the delay is enough to send the zombie to Idle; only the exact tie
    // above leaves the state alone.
    z._globalDelayTimer = z.patrolBehaviour.PatrolDelay - 0.5f;
    steps(1);
    EXPECT_EQ(z.currentZombieState, ZombieStates::Idle);
}

TEST_F(ZombieSenses, PatrolWalksTheWaypointsInOrderWithAPauseInEachAndWraps) {
    ground();
    ob::GameObject& path = engine.createObject("Path");
    const glm::vec3 points[] = {{0, 0, 6}, {6, 0, 6}, {6, 0, 0}};
    for (const glm::vec3& at : points)
        engine.createObject("Waypoint", &path.transform()).transform().setPosition(at);
    auto& waypoints = path.addComponent<WaypointsPath>();
    // The order of this list is the patrol order, and the indices in visited below refer to the
    // same order as points.
    for (ob::Transform* t : path.transform().children()) waypoints.waypoints.emplace_back(t);
    EXPECT_TRUE(path.transform().child(0)->gameObject().compareTag("Destination"));
    EXPECT_EQ(path.transform().child(0)->gameObject().layer(), 11);

    ZedraZombieStateManager& z = zombie({0, 0, -2});
    z.patrolBehaviour.PatrolPath = &waypoints;
    z.patrolBehaviour.PatrolDelay = 1.0f;

    std::vector<int> visited;  // the waypoint each idle pause happens at
    std::vector<double> pauses;
    // Starts as true so that the idle time after spawning is not taken for a stop at a waypoint.
    bool wasIdle = true;
    double idleSince = 0;
    for (int k = 0; k < 2500 && visited.size() < 5; ++k) {
        steps(1);
        const bool idle = z.currentZombieState == ZombieStates::Idle;
        if (idle && !wasIdle) {
            idleSince = engine.time().time;
            int nearest = 0;
            for (int w = 1; w < 3; ++w)
                if (glm::distance(z.transform().position(), points[w]) <
                    glm::distance(z.transform().position(), points[nearest]))
                    nearest = w;
            visited.push_back(nearest);
        }
        // idleSince stays 0 until the first counted stop, so leaving the initial idle records no
        // pause. The loop ends as the fifth stop begins, so four complete pauses are measured.
        if (!idle && wasIdle && idleSince > 0) pauses.push_back(engine.time().time - idleSince);
        wasIdle = idle;
    }
    // Five stops are needed to see the wrap: after waypoint 2 the patrol must return to 0 and go
    // on to 1.
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0, 1}));
    for (double pause : pauses) EXPECT_NEAR(pause, 1.0, 0.1);
}

TEST_F(ZombieSenses, FacingAwayItTurnsOnTheSpotAndCrawlsWhileTurning) {
    ground();
    player({0, 0, -8});
    LevelControl::isInGamePlayState = true;
    ZedraZombieStateManager& z = zombie({0, 0, 0});  // facing +Z, the player behind
    ob::Animator& anim = *z.animator();
    bool turned = false;
    // Stops on the first step that shows the turn, so the crawl speed below is read while the
    // zombie is still turning.
    for (int k = 0; k < 100 && !turned; ++k) {
        steps(1);
        turned = anim.getBool("ZombieIsTurning");
    }
    ASSERT_TRUE(turned) << "more than 150 degrees off: a turn on the spot";
    EXPECT_FLOAT_EQ(z.agent()->speed, 0.1f);
    EXPECT_EQ(anim.getInteger("ZombieTurn"), 0) << "the turn state took the request";
    // Long enough for the turn to finish; the agent must then be back at its chase speed instead
    // of staying at the crawl.
    seconds(3.0);
    EXPECT_FALSE(anim.getBool("ZombieIsTurning"));
    EXPECT_FLOAT_EQ(z.agent()->speed, 1.5f);
}

TEST_F(ZombieSenses, EachTypeChasesAtItsTemplatesPace) {
    ground(40.0f);
    player({0, 0, 30});
    LevelControl::isInGamePlayState = true;
    struct Lane {
        const char* path;
        float x;
        ZedraZombieStateManager* z = nullptr;
        float closed = 0.0f;
    };
    Lane lanes[] = {{"templates/zombies/Zedra", -6.0f},
                    {"templates/zombies/Runner", -2.0f},
                    {"templates/zombies/Crawler", 2.0f},
                    {"templates/zombies/Boss", 6.0f}};
    for (Lane& l : lanes) l.z = &zombie({l.x, 0, 0}, 0.0f, l.path);  // all facing the player
    seconds(4.0);
    for (Lane& l : lanes) {
        EXPECT_EQ(l.z->currentZombieState, ZombieStates::Chasing) << l.path;
        // Every lane starts at z = 0 with the player in the +z direction, so the z coordinate is
        // the distance covered.
        l.closed = l.z->transform().position().z;
    }
    const float walker = lanes[0].closed, runner = lanes[1].closed, crawler = lanes[2].closed,
                boss = lanes[3].closed;
    // Four seconds at 1.5 m/s would be 6 m; the bound of 4 leaves room for noticing the player and
    // getting up to speed.
    EXPECT_GT(walker, 4.0f) << "the walker chases at 1.5 m/s";
    EXPECT_GT(runner, 1.8f * walker) << "the runner closes the distance much faster";
    EXPECT_LT(crawler, 0.7f * walker) << "the crawler drags behind";
    EXPECT_LT(boss, walker) << "the boss lumbers";
    EXPECT_FLOAT_EQ(lanes[2].z->patrolBehaviour.PatrolDelay, 3.0f) << "a type changes only what it lists";
}

struct AngleCase {
    glm::vec3 to;
    float degrees;
};

// Angles are signed, with +x on the right when facing +z. Straight behind must give +180, not
// -180, and {1, 0, 1} shows that the direction need not have unit length. The zero vector has no
// angle and must give 0.
TEST(ZombieAngles, GetAngleIsPositiveToTheRightAndZeroForNoDirection) {
    const glm::vec3 fwd{0, 0, 1}, up{0, 1, 0};
    for (const AngleCase& c :
         {AngleCase{{1, 0, 0}, 90.0f}, AngleCase{{-1, 0, 0}, -90.0f}, AngleCase{{0, 0, 1}, 0.0f},
          AngleCase{{0, 0, -1}, 180.0f}, AngleCase{{0, 0, 0}, 0.0f}, AngleCase{{1, 0, 1}, 45.0f}})
        EXPECT_NEAR(GetAngle(fwd, c.to, up), c.degrees, 1e-3) << c.to.x << "," << c.to.z;
}

}  // namespace
