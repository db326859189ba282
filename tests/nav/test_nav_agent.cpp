// Agents on small box levels: arriving, partial paths, off-mesh links, keeping apart, stopping, moving
// targets, and the cases without a navmesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/nav/nav_mesh.h"
#include "nav_fixture.h"

namespace ob::test {
namespace {

using Status = NavMeshPathStatus;

class NavAgentTest : public NavFixture {};

TEST_F(NavAgentTest, ReachesDestinationUpARampAndStandsOnTheSurface) {
    // Ground at y = 0, a ramp up to a platform at y = 1.
    box(-20, 20, -10, 10, 0.0f);
    box(8, 14, -2, 2, 1.0f, 1.0f);
    GameObject& ramp = engine->createObject("Ramp");
    auto& g = ramp.addComponent<StaticGeometry>();
    // The slope climbs 1 m over 4 m, about 14 degrees, and its upper edge meets the platform's
    // side at x = 8.
    g.meshVertices = {{4, 0, -2}, {4, 0, 2}, {8, 1, 2}, {8, 1, -2}};
    g.meshIndices = {0, 1, 2, 0, 2, 3};

    struct Case {
        float stoppingDistance, baseOffset;
    };
    const glm::vec3 goal(12, 1, 0);
    // The first case stops on the goal with the pivot on the ground; the second stops 1.5 m short
    // with the pivot 1 m up.
    for (Case c : {Case{0.0f, 0.0f}, Case{1.5f, 1.0f}}) {
        NavMeshAgent& a = agent({-5, 0, 0}, c.baseOffset);
        a.stoppingDistance = c.stoppingDistance;
        ASSERT_TRUE(a.setDestination(goal));
        EXPECT_TRUE(a.hasPath());
        EXPECT_EQ(a.pathStatus(), Status::PathComplete);
        // 9 m of ground from x = -5 to 4, √(4² + 1²) ≈ 4.1 m of ramp and 4 m of platform make 17.1
        // m; a straight line to the goal would be shorter.
        EXPECT_NEAR(a.remainingDistance(), 17.1f, 0.6f) << "path length along the ramp";
        EXPECT_TRUE(stepUntil(12.0, [&] { return a.remainingDistance() <= c.stoppingDistance; }))
            << "stoppingDistance " << c.stoppingDistance << ": remaining " << a.remainingDistance();
        // The wait above ends the moment the distance is short enough, when the agent may still be
        // moving. The extra second lets it come to rest.
        seconds(1.0);
        const glm::vec3 p = a.transform().position();
        EXPECT_LE(a.remainingDistance(), c.stoppingDistance + 0.02f);
        EXPECT_NEAR(flatDistance(p, goal), c.stoppingDistance, 0.1f);
        EXPECT_NEAR(p.y, 1.0f + c.baseOffset, 0.1f) << "the pivot sits baseOffset above the platform";
        EXPECT_LT(glm::length(a.velocity()), 0.01f);
        // Arriving does not clear the path, so hasPath() cannot tell whether the agent is there;
        // remainingDistance() against stoppingDistance can.
        EXPECT_TRUE(a.hasPath());
        EXPECT_GT(glm::dot(a.transform().forward(), glm::vec3(1, 0, 0)), 0.9f) << "faces the way it walked";
        engine->destroy(a.gameObject());
        // One step lets the destruction go through before the next agent starts from the same
        // spot.
        seconds(0.02);
    }
}

// A goal on a separate island is not a failure: setDestination returns true, and only the status
// tells that the path stops short.
TEST_F(NavAgentTest, UnreachableIslandGivesPartialPathToTheNearestPoint) {
    box(-20, 20, -10, 10, 0.0f);
    box(25, 31, -3, 3, 0.0f);  // 5 m of nothing in between
    NavMeshAgent& a = agent({0, 0, 0});
    ASSERT_TRUE(a.setDestination({28, 0, 0}));
    EXPECT_EQ(a.pathStatus(), Status::PathPartial);
    EXPECT_TRUE(a.hasPath());
    seconds(8.0);
    // The ground ends at x = 20 and the mesh stays one agent radius, 0.5 m, inside it, hence 19.5.
    EXPECT_NEAR(a.transform().position().x, 19.5f, 0.3f) << "walks to the edge nearest the island";
    EXPECT_LT(glm::length(a.velocity()), 0.01f);
    EXPECT_EQ(a.pathStatus(), Status::PathPartial);
}

// An agent that reaches a link stops and leaves the crossing to the game, which moves it and then
// calls completeOffMeshLink().
TEST_F(NavAgentTest, StopsAtOffMeshLinkAndGoesOnAfterCompletion) {
    // Two grounds with a 2 m gap, joined by a link.
    box(-20, 0, -10, 10, 0.0f);
    box(2, 20, -10, 10, 0.0f);
    struct Case {
        const char* name;
        bool biDirectional;
        glm::vec3 from, to;
        bool crosses;
    };
    const glm::vec3 west(-10, 0, 0), east(10, 0, 0);
    // The link always runs from west to east. "backward" can use it because it is two-way; the
    // last case starts at its far end with a one-way link, so it gets only a partial path.
    for (Case c : {Case{"forward", true, west, east, true}, Case{"backward", true, east, west, true},
                   Case{"one way, wrong way", false, east, west, false}}) {
        SCOPED_TRACE(c.name);
        OffMeshLink& l = link({-0.2f, 0, 0}, {2.2f, 0, 0}, c.biDirectional);
        NavMeshAgent& a = agent(c.from);
        ASSERT_TRUE(a.setDestination(c.to));
        if (!c.crosses) {
            EXPECT_EQ(a.pathStatus(), Status::PathPartial);
            seconds(6.0);
            EXPECT_FALSE(a.isOnOffMeshLink());
            EXPECT_GT(a.transform().position().x, 2.0f) << "stays on its own side";
        } else {
            EXPECT_EQ(a.pathStatus(), Status::PathComplete);
            ASSERT_GE(a.path().corners.size(), 3u);
            EXPECT_LT(flatDistance(a.path().corners.back(), c.to), 0.05f) << "corners run past the link";
            ASSERT_TRUE(stepUntil(8.0, [&] { return a.isOnOffMeshLink(); }));
            const OffMeshLinkData d = a.currentOffMeshLinkData();
            EXPECT_TRUE(d.valid);
            EXPECT_TRUE(d.activated);
            EXPECT_EQ(d.offMeshLink.get(), &l);
            // The grounds end at x = 0 and x = 2, and the mesh keeps 0.5 m away, so the link's
            // ends are snapped to -0.5 and 2.5. Which of them is near depends on the agent's side:
            // "backward" enters at 2.5 and leaves at -0.5.
            const float nearX = c.from.x < 0 ? -0.5f : 2.5f, farX = c.from.x < 0 ? 2.5f : -0.5f;
            EXPECT_NEAR(d.startPos.x, nearX, 0.35f) << "start is the end the agent entered at";
            EXPECT_NEAR(d.endPos.x, farX, 0.35f);
            EXPECT_NEAR(flatDistance(a.transform().position(), d.startPos), 0.0f, 0.05f);

            // It waits, also when told a new destination (a chased target that moves).
            const glm::vec3 waitAt = a.transform().position();
            // The new goal must neither pull the agent off the link nor be lost; the last check of
            // this case expects it to arrive there, 2 m to the side of the first goal.
            a.setDestination(c.to + glm::vec3(0, 0, 2));
            seconds(1.0);
            EXPECT_TRUE(a.isOnOffMeshLink());
            EXPECT_LT(glm::distance(a.transform().position(), waitAt), 1e-4f);
            EXPECT_LT(glm::length(a.velocity()), 1e-4f);

            // The game carries it across, then completes the link.
            a.transform().setPosition(d.endPos);
            // Called after the move, so that the agent goes on walking from the far side.
            a.completeOffMeshLink();
            EXPECT_FALSE(a.isOnOffMeshLink());
            EXPECT_FALSE(a.currentOffMeshLinkData().valid);
            EXPECT_TRUE(stepUntil(8.0, [&] { return a.remainingDistance() <= 0.0f + 0.01f; }));
            EXPECT_LT(flatDistance(a.transform().position(), c.to + glm::vec3(0, 0, 2)), 0.05f);
        }
        engine->destroy(a.gameObject());
        // The link has to go as well: a two-way link left over from an earlier case would let the
        // one-way case cross.
        engine->destroy(l.gameObject());
        seconds(0.02);
    }
}

TEST_F(NavAgentTest, TwoAgentsComingAtALinksStartFromEitherSideBothGetOnIt) {
    // Each keeps the other off the one point both walk to; neither may wait there for good.
    box(-20, 0, -10, 10, 0.0f);
    box(2, 20, -10, 10, 0.0f);
    link({-0.2f, 0, 0}, {2.2f, 0, 0});
    for (float speed : {0.8f, 1.5f, 4.0f}) {
        SCOPED_TRACE(speed);
        std::vector<NavMeshAgent*> agents;
        // The agents start 1.2 m to either side of the link's line, equally far from its start, so
        // neither has a head start that would settle who goes first.
        for (float side : {-1.0f, 1.0f}) {
            NavMeshAgent& a = agent({-3.0f, 0, 1.2f * side});
            a.radius = 0.35f;
            a.speed = speed;
            ASSERT_TRUE(a.setDestination({10, 0, 0}));
            agents.push_back(&a);
        }
        bool both = false;
        std::vector<bool> got(agents.size(), false);
        for (int i = 0; i < int(10.0 / kStep) && !both; ++i) {
            seconds(kStep);
            both = true;
            for (std::size_t k = 0; k < agents.size(); ++k) {
                // Remembers that an agent has been on the link at some time, so the two need not
                // be on it in the same step.
                got[k] = got[k] || agents[k]->isOnOffMeshLink();
                both = both && got[k];
            }
        }
        EXPECT_TRUE(both) << "on the link: " << got[0] << ", " << got[1];
        for (NavMeshAgent* a : agents) {
            const OffMeshLinkData d = a->currentOffMeshLinkData();
            // An agent that is not on the link has no end point to be carried to.
            if (!d.valid) continue;
            // Two agents cannot both stand on the start point, so this allows far more than the
            // 0.05 m asked of a single agent.
            EXPECT_LT(flatDistance(a->transform().position(), d.startPos), 1.5f) << "it waits at the start";
            a->transform().setPosition(d.endPos);
            a->completeOffMeshLink();
        }
        for (NavMeshAgent* a : agents) engine->destroy(a->gameObject());
        seconds(0.02);
    }
}

TEST_F(NavAgentTest, AutoTraverseCrossesTheLinkAlone) {
    box(-20, 0, -10, 10, 0.0f);
    box(2, 20, -10, 10, 0.0f);
    link({-0.2f, 0, 0}, {2.2f, 0, 0});
    NavMeshAgent& a = agent({-10, 0, 0});
    // With this set the agent crosses and leaves the link by itself; the test never calls
    // completeOffMeshLink().
    a.autoTraverseOffMeshLink = true;
    ASSERT_TRUE(a.setDestination({10, 0, 0}));
    EXPECT_TRUE(stepUntil(10.0, [&] { return a.transform().position().x > 9.9f; }));
    EXPECT_FALSE(a.isOnOffMeshLink());
}

TEST_F(NavAgentTest, DeactivatedLinkIsNotPlannedThrough) {
    box(-20, 0, -10, 10, 0.0f);
    box(2, 20, -10, 10, 0.0f);
    OffMeshLink& l = link({-0.2f, 0, 0}, {2.2f, 0, 0});
    l.activated = false;
    NavMeshAgent& a = agent({-10, 0, 0});
    seconds(0.02);  // the step reads the flag
    ASSERT_TRUE(a.setDestination({10, 0, 0}));
    EXPECT_EQ(a.pathStatus(), Status::PathPartial);
    l.activated = true;
    // No new setDestination is made, so the status can only improve if the agent kept its real
    // goal while it was following the partial path.
    seconds(0.04);
    EXPECT_EQ(a.pathStatus(), Status::PathComplete) << "switching the link on plans the path again";
}

// Plans without any agent. A partial path still returns true and has corners; only a path that
// cannot be planned at all returns false. Callers that need to reach the goal must check the
// status too.
TEST_F(NavAgentTest, CalculatedPathCrossesLinksAndTellsPartialAndInvalidApart) {
    // Two grounds with a 2 m gap, joined by a link; a third ground nothing reaches.
    box(-20, 0, -10, 10, 0.0f);
    box(2, 20, -10, 10, 0.0f);
    box(40, 50, -10, 10, 0.0f);
    OffMeshLink& l = link({-0.2f, 0, 0}, {2.2f, 0, 0});
    NavMeshPath p;
    ASSERT_TRUE(world->calculatePath({-10, 0, 0}, {10, 0, 0}, p));
    EXPECT_EQ(p.status, Status::PathComplete);
    ASSERT_GE(p.corners.size(), 4u) << "start, both link ends, goal";
    EXPECT_LT(flatDistance(p.corners.front(), {-10, 0, 0}), 0.05f);
    EXPECT_LT(flatDistance(p.corners.back(), {10, 0, 0}), 0.05f);
    // Link ends are snapped onto the mesh, which keeps the agent radius from the grounds' edges.
    for (const glm::vec3 end : {glm::vec3(-0.2f, 0, 0), glm::vec3(2.2f, 0, 0)})
        EXPECT_TRUE(std::any_of(p.corners.begin(), p.corners.end(), [&](const glm::vec3& c) {
            // The snapped ends lie about 0.3 m from the points asked for, -0.5 against -0.2 and
            // 2.5 against 2.2, which 0.7 m allows for.
            return flatDistance(c, end) < 0.7f;
        })) << "each end of the link is a corner";

    ASSERT_TRUE(world->calculatePath({-10, 0, 0}, {45, 0, 0}, p));
    EXPECT_EQ(p.status, Status::PathPartial) << "an island: the path ends as near as it gets";

    // There is no step between switching off and planning, so the change has to count at once.
    l.activated = false;
    ASSERT_TRUE(world->calculatePath({-10, 0, 0}, {10, 0, 0}, p));
    EXPECT_EQ(p.status, Status::PathPartial) << "a switched-off link is not planned through";

    // The same `p` is used throughout, so the failed call must also wipe the status and corners of
    // the path before it.
    EXPECT_FALSE(world->calculatePath({-10, 0, 0}, {10, 30, 0}, p)) << "goal far off the mesh";
    EXPECT_EQ(p.status, Status::PathInvalid);
    EXPECT_TRUE(p.corners.empty());
}

TEST_F(NavAgentTest, TwoAgentsSentToOnePointDoNotOverlap) {
    box(-20, 20, -10, 10, 0.0f);
    NavMeshAgent& a = agent({-6, 0, -1});
    NavMeshAgent& b = agent({-6, 0, 1});
    const glm::vec3 goal(6, 0, 0);
    a.setDestination(goal);
    b.setDestination(goal);
    float closest = 100.0f;
    // 400 steps are 8 s. Measuring after every one catches an overlap that lasts only a moment,
    // which a check at the end would miss.
    for (int i = 0; i < 400; ++i) {
        seconds(kStep);
        closest = std::min(closest, flatDistance(a.transform().position(), b.transform().position()));
    }
    // With the default radius of 0.5 m two agents touch at 1 m; 0.1 m of overlap is tolerated.
    EXPECT_GE(closest, 2 * 0.5f - 0.1f) << "agents keep about two radii apart all the way";
    // Only one of them can stand on the goal, so the bound leaves room for the other to stop
    // beside it.
    EXPECT_LT(flatDistance(a.transform().position(), goal), 1.6f);
    EXPECT_LT(flatDistance(b.transform().position(), goal), 1.6f);
}

TEST_F(NavAgentTest, StoppedAgentBrakesKeepsItsPathAndResumes) {
    box(-20, 20, -10, 10, 0.0f);
    NavMeshAgent& a = agent({-10, 0, 0});
    ASSERT_TRUE(a.setDestination({10, 0, 0}));
    seconds(1.0);
    // Unlike clearing the path, this only holds the agent back: the path and its remaining
    // distance stay, and resuming needs no new destination.
    a.isStopped = true;
    seconds(1.0);
    // Taken after a second of braking, so the next second measures standing still and not the
    // slowing down.
    const glm::vec3 held = a.transform().position();
    seconds(1.0);
    EXPECT_LT(glm::distance(a.transform().position(), held), 0.01f);
    EXPECT_LT(glm::length(a.velocity()), 0.01f);
    EXPECT_TRUE(a.hasPath());
    EXPECT_GT(a.remainingDistance(), 5.0f);
    a.isStopped = false;
    EXPECT_TRUE(stepUntil(10.0, [&] { return a.remainingDistance() <= 0.01f; }));
    EXPECT_LT(flatDistance(a.transform().position(), {10, 0, 0}), 0.05f);
}

TEST_F(NavAgentTest, FollowsADestinationThatMovesEveryStep) {
    box(-30, 30, -10, 10, 0.0f);
    // It covers z from -10 to 4 on a ground that ends at z = 10, so the only way past is on the
    // far side, and the agent has to leave the straight line.
    box(-2, 2, -10, 4, 3.0f, 3.0f, false);  // a block to walk around
    NavMeshAgent& a = agent({-10, 0, 0});
    a.stoppingDistance = 1.0f;
    glm::vec3 target(8, 1, -2);  // a chased player's pivot, above the ground
    ASSERT_TRUE(a.setDestination(target));
    // The straight line is about 18.1 m and the way round the block's corners about 22 m, so a
    // distance measured straight through would fail.
    EXPECT_GT(a.remainingDistance(), glm::distance(glm::vec3(-10, 0, 0), target) + 3.0f)
        << "measured along the way round the block, at once";
    for (int i = 0; i < 300; ++i) {
        // The target moves 0.03 m per step, or 1.5 m/s, and reaches the limit of 16 after 267 of
        // the 300 steps. A new destination on every step must not stop the agent from making
        // progress.
        target.x = std::min(target.x + 0.03f, 16.0f);
        a.setDestination(target);
        seconds(kStep);
    }
    EXPECT_EQ(a.pathStatus(), Status::PathComplete);
    EXPECT_TRUE(stepUntil(5.0, [&] { return a.remainingDistance() <= 1.0f; }));
    seconds(0.5);
    EXPECT_NEAR(flatDistance(a.transform().position(), target), 1.0f, 0.15f);
}

TEST_F(NavAgentTest, AgentFollowsItsObjectWhenTheGameMovesIt) {
    box(-20, 20, -10, 10, 0.0f);
    NavMeshAgent& a = agent({-10, 0, 0});
    // Lets the agent settle on the mesh at its first place, so that the move below is a real jump
    // away from it.
    seconds(0.1);
    a.transform().setPosition({5, 0, 5});  // a spawner placing an instance
    // Asked for without a step after the move, so the path has to start at the object's new
    // position: from z = 5 to z = -5 is 10 m, while the old place would give a longer one.
    ASSERT_TRUE(a.setDestination({5, 0, -5}));
    EXPECT_NEAR(a.remainingDistance(), 10.0f, 0.1f);
    EXPECT_TRUE(stepUntil(6.0, [&] { return a.remainingDistance() <= 0.01f; }));

    // The point lies 2 m above the ground and the agent lands on the surface. Warping also drops
    // the path, so a destination has to be set again afterwards.
    EXPECT_TRUE(a.warp({-3, 2, 0}));
    EXPECT_NEAR(a.transform().position().y, 0.0f, 0.05f) << "warped onto the surface";
    EXPECT_FALSE(a.hasPath());
    EXPECT_FALSE(a.warp({100, 0, 100})) << "no walkable point near";
}

TEST_F(NavAgentTest, DestroyedAgentsSlotReadsInvalidAndItsSuccessorStartsClean) {
    box(-20, 20, -10, 10, 0.0f);
    NavMeshAgent& first = agent({-10, 0, 0});
    ASSERT_TRUE(first.setDestination({10, 0, 0}));
    seconds(0.5);
    // Kept beyond the agent's life to show that an id is more than its index: the next agent gets
    // the same index, yet the old id stays invalid.
    const NavAgentId old = first.slotId();
    EXPECT_TRUE(world->isValid(old));
    engine->destroy(first.gameObject());
    seconds(0.02);
    EXPECT_FALSE(world->isValid(old));

    NavMeshAgent& next = agent({0, 0, 5});
    // A whole second gives a path left in the reused slot time to show itself as movement.
    seconds(1.0);
    EXPECT_EQ(next.slotId().index, old.index) << "the slot is reused";
    EXPECT_FALSE(world->isValid(old));
    EXPECT_EQ(world->agentCount(), 1);
    EXPECT_FALSE(next.hasPath());
    EXPECT_EQ(next.pathStatus(), Status::PathInvalid);
    EXPECT_LT(flatDistance(next.transform().position(), {0, 0, 5}), 0.01f) << "does not walk the old path";
}

TEST_F(NavAgentTest, WithoutWalkableGeometryAgentsStayAndReportInvalidPaths) {
    struct Case {
        const char* name;
        bool blockOnly;
    };
    for (Case c : {Case{"empty scene", false}, Case{"only unwalkable geometry", true}}) {
        SCOPED_TRACE(c.name);
        // Unwalkable geometry exists in the scene but yields no polygons, so it must behave just
        // like an empty one.
        if (c.blockOnly) box(-5, 5, -5, 5, 0.0f, 1.0f, false);
        NavMeshAgent& a = agent({1, 0, 1});
        EXPECT_FALSE(a.setDestination({3, 0, 3}));
        EXPECT_EQ(a.pathStatus(), Status::PathInvalid);
        EXPECT_FALSE(a.hasPath());
        // Not pending either, so code that waits for a path to finish does not wait for good.
        EXPECT_FALSE(a.pathPending());
        seconds(1.0);
        // Compared exactly: without a mesh the position must not be nudged or snapped at all.
        EXPECT_EQ(a.transform().position(), glm::vec3(1, 0, 1));
        // Zero also results when there is no path, so a small remaining distance means arrival
        // only together with hasPath().
        EXPECT_EQ(a.remainingDistance(), 0.0f);
        EXPECT_FALSE(a.isOnNavMesh());
        EXPECT_FALSE(a.warp({0, 0, 0}));
        NavMeshHit hit;
        EXPECT_FALSE(NavMesh::samplePosition({0, 0, 0}, 10.0f, hit));
        EXPECT_EQ(world->stats().polygons, 0);
    }
}

TEST_F(NavAgentTest, SamplePositionFindsTheNearestWalkablePointWithinTheRadius) {
    box(-10, 10, -10, 10, 0.0f);
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::samplePosition({2, 3, 1}, 4.0f, hit));
    EXPECT_NEAR(hit.position.y, 0.0f, 0.05f);
    EXPECT_NEAR(hit.position.x, 2.0f, 0.05f);
    EXPECT_NEAR(hit.distance, 3.0f, 0.05f);
    // The radius counts height as well: the point is right above walkable ground, but 3 m up.
    EXPECT_FALSE(NavMesh::samplePosition({2, 3, 1}, 2.5f, hit)) << "3 m above is beyond 2.5 m";
    // The struct still held the earlier success, so a failed search has to clear its flag.
    EXPECT_FALSE(hit.hit);

    // The points are random, so several are drawn; each must be on the surface and at most 0.5 m
    // outside the circle.
    for (int i = 0; i < 20; ++i) {
        glm::vec3 p;
        ASSERT_TRUE(NavMesh::randomPointAround({0, 0, 0}, 3.0f, p));
        EXPECT_LE(flatDistance(p, {0, 0, 0}), 3.0f + 0.5f);
        EXPECT_NEAR(p.y, 0.0f, 0.05f);
    }
}

// Distance from the viewpoint decides how an agent is steered, with two limits: coming in, full
// steering starts at 35 m; going out, cheap steering starts at 40 m. Between them an agent keeps
// the mode it had.
TEST_F(NavAgentTest, AgentsFarFromTheViewpointSteerCheaplyUntilTheyComeNearAgain) {
    box(-60, 60, -5, 5, 0.0f);
    NavMeshAgent& a = agent({50, 0, 0});
    a.speed = 6.0f;
    const glm::vec3 eye(0, 1.6f, 0);
    // The viewpoint has to be given again as time passes, so this runs in every wait. It returns
    // false so that `look() || ...` refreshes it and then goes on to the real condition.
    auto look = [&] {
        world->setViewpoint(eye);
        return false;
    };
    // Measured to eye height, not along the ground; at 50 m the 1.6 m adds only about 0.03 m.
    auto distance = [&] { return glm::distance(a.transform().position(), eye); };

    look();
    seconds(kStep);
    EXPECT_TRUE(world->steersCheaply(a.slotId())) << "50 m off";

    // Coming in: cheap down to 35 m, full steering from there on.
    look();
    ASSERT_TRUE(a.setDestination({20, 0, 0}));
    EXPECT_TRUE(stepUntil(10.0, [&] {
        look();
        // Checked only outside a half-metre band around the limit, because the agent moves up to
        // 0.12 m per step and the exact step of the switch is not the point.
        if (distance() > 35.5f) {
            EXPECT_TRUE(world->steersCheaply(a.slotId())) << distance();
        }
        return distance() < 34.0f;
    }));
    EXPECT_FALSE(world->steersCheaply(a.slotId()));

    // Going out: full steering up to 40 m, so an agent on the edge does not switch every step.
    ASSERT_TRUE(a.setDestination({55, 0, 0}));
    EXPECT_TRUE(stepUntil(10.0, [&] {
        look();
        if (distance() < 39.5f) {
            EXPECT_FALSE(world->steersCheaply(a.slotId())) << distance();
        }
        return distance() > 41.0f;
    }));
    EXPECT_TRUE(world->steersCheaply(a.slotId()));
    EXPECT_TRUE(stepUntil(10.0, [&] { return look() || a.remainingDistance() <= 0.01f; }))
        << "a far agent still gets there";

    // The agent now stands 55 m away, well beyond both limits, so full steering can only come back
    // because the viewpoint has lapsed.
    seconds(3 * kStep);  // nobody looking any more
    EXPECT_FALSE(world->steersCheaply(a.slotId()));
}

}  // namespace
}  // namespace ob::test
