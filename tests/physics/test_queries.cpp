// Rays and sphere overlaps: nearest hit, all hits, layer masks, triggers, rays from inside, level geometry;
// closest points.
#include "physics_fixture.h"

namespace obtest {
namespace {

using ob::Physics;
using ob::QueryTriggers;

// Checks the physics queries against one small row of colliders, with extra shapes added by the
// tests that need them. Most tests cast a ray or test a sphere, then compare the object's name and
// a distance worked out from its size. Extra shapes stand far off to the side, or a mask or length
// keeps the row out of the result. Several tests are about timing: which changes a query sees at
// once, and which need a step or syncTransforms() first.
class Queries : public PhysicsTest {
protected:
    // Along +Z from the origin: a trigger sphere (layer 12) at z 3, a box (layer 9) at z 5, a box (layer 0)
    // at z 10. Boxes are 1 m cubes.
    void SetUp() override {
        sphere("Sensor", {0, 0, 3}, 0.5f, true, 12);
        box("Near", {0, 0, 5}, {1, 1, 1}, false, 9);
        box("Far", {0, 0, 10}, {1, 1, 1}, false, 0);
    }
    // A hit's object may be empty, so a missing one gives "?" and a readable failure, not a crash.
    static std::string nameOf(const ob::RaycastHit& h) { return h.gameObject ? h.gameObject->name() : "?"; }
};

TEST_F(Queries, RaycastGivesTheNearestHitOnTheMaskWithTriggersAsAsked) {
    struct Case {
        ob::LayerMask mask;
        QueryTriggers triggers;
        // Null means that nothing should be hit.
        const char* expected;
        float distance;
    };
    // Distances are to the near face: 3 - 0.5 = 2.5 for the sphere, 5 - 0.5 = 4.5 and 10 - 0.5 =
    // 9.5 for the boxes.
    const Case cases[] = {
        {ob::kAllLayers, QueryTriggers::Include, "Sensor", 2.5f},
        {ob::kAllLayers, QueryTriggers::Ignore, "Near", 4.5f},
        {ob::layerBit(0), QueryTriggers::Include, "Far", 9.5f},
        {ob::layerBit(12) | ob::layerBit(0), QueryTriggers::Ignore, "Far", 9.5f},
        {ob::layerBit(5), QueryTriggers::Include, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected ? c.expected : "none");
        ob::RaycastHit hit;
        // The direction has length 2 on purpose: distances must still come out in metres, 2.5 and
        // not 1.25.
        bool found = Physics::raycast({0, 0, 0}, {0, 0, 2}, hit, Physics::kInfinity, c.mask, c.triggers);
        ASSERT_EQ(found, c.expected != nullptr);
        if (!found) continue;
        EXPECT_EQ(nameOf(hit), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        // The ray starts at the origin and runs along +Z, so the hit's z equals its distance.
        EXPECT_NEAR(hit.point.z, c.distance, 1e-4f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
        EXPECT_TRUE(hit.collider);
    }
}

TEST_F(Queries, RaycastStopsAtMaxDistanceAndRejectsDegenerateRays) {
    // The near box's face is at 4.5, between the two lengths tried. Triggers are ignored because
    // the sensor at 2.5 would answer both.
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 4.4f, ob::kAllLayers, QueryTriggers::Ignore));
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 4.6f, ob::kAllLayers, QueryTriggers::Ignore));
    // A zero direction and a zero length give no hit rather than an error, even with colliders
    // ahead.
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 0}, 100.0f, ob::kAllLayers, QueryTriggers::Include));
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 0.0f, ob::kAllLayers, QueryTriggers::Include));
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, -1}, 100.0f, ob::kAllLayers, QueryTriggers::Include));
}

TEST_F(Queries, RayFromInsideAColliderSkipsItButNotWhatLiesBeyond) {
    ob::RaycastHit hit;
    // Starts at the centre of the near box, so the first thing met from outside is the far one.
    ASSERT_TRUE(Physics::raycast({0, 0, 5}, {0, 0, 1}, hit, 100.0f, ob::kAllLayers, QueryTriggers::Include));
    EXPECT_EQ(nameOf(hit), "Far");
    ASSERT_TRUE(
        Physics::raycast({0, 0, 3.2f}, {0, 0, 1}, hit, 100.0f, ob::kAllLayers, QueryTriggers::Include));
    EXPECT_EQ(nameOf(hit), "Near") << "the trigger sphere holding the origin is skipped too";
    // From inside a capsule (a zombie's own body) towards its target.
    spawn("Body", {20, 1, 0}, [](ob::GameObject& go) { go.addComponent<ob::CapsuleCollider>(); });
    box("Target", {20, 1, 4}, {1, 1, 1});
    // The ray starts at the body's centre; the target's face is 3.5 m away, within the 10 m.
    ASSERT_TRUE(Physics::raycast({20, 1, 0}, {0, 0, 1}, hit, 10.0f, ob::kAllLayers, QueryTriggers::Ignore));
    EXPECT_EQ(nameOf(hit), "Target");
}

TEST_F(Queries, RaycastAllListsEveryHitNearestFirst) {
    std::vector<ob::RaycastHit> hits =
        Physics::raycastAll({0, 0, 0}, {0, 0, 1}, 100.0f, ob::kAllLayers, QueryTriggers::Include);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(nameOf(hits[0]), "Sensor");
    EXPECT_EQ(nameOf(hits[1]), "Near");
    EXPECT_EQ(nameOf(hits[2]), "Far");
    EXPECT_LT(hits[0].distance, hits[1].distance);
    EXPECT_LT(hits[1].distance, hits[2].distance);
    // The mask drops the near box and Ignore drops the sensor, which leaves the far box.
    EXPECT_EQ(
        Physics::raycastAll({0, 0, 0}, {0, 0, 1}, 100.0f, ~ob::layerBit(9), QueryTriggers::Ignore).size(),
        1u);
}

TEST_F(Queries, RoundShapesAndTurnedBoxesAreHitExactly) {
    spawn("Capsule", {30, 0, 0}, [](ob::GameObject& go) {
        auto& c = go.addComponent<ob::CapsuleCollider>();
        c.direction = 0;  // lying along X: 2 m long, radius 0.5
    });
    spawn("Turned", {40, 0, 0}, [](ob::GameObject& go) {
        go.transform().setLocalEulerAngles({0, 45, 0});
        go.addComponent<ob::BoxCollider>().size = {2, 2, 2};
    });
    ob::RaycastHit hit;
    // Along the capsule's axis: its cap is met 1 m from its centre.
    ASSERT_TRUE(Physics::raycast({25, 0, 0}, {1, 0, 0}, hit, 10.0f, ob::kAllLayers, QueryTriggers::Ignore));
    // The capsule is centred at x = 30 and reaches 1 m each way, so the ray from x = 25 meets the
    // cap at 29.
    EXPECT_NEAR(hit.point.x, 29.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    // Across its side, off-centre on the cylinder part.
    ASSERT_TRUE(
        Physics::raycast({30.3f, 5, 0}, {0, -1, 0}, hit, 10.0f, ob::kAllLayers, QueryTriggers::Ignore));
    // The straight part runs 0.5 m each side of the centre, so 0.3 m off is still on it and the
    // top is one radius up.
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    // A box turned 45° shows an edge: met at sqrt(2) from its centre.
    ASSERT_TRUE(Physics::raycast({40, 0, -5}, {0, 0, 1}, hit, 10.0f, ob::kAllLayers, QueryTriggers::Ignore));
    // The half size is 1, so the half diagonal is sqrt(2), about 1.414.
    EXPECT_NEAR(hit.point.z, -std::sqrt(2.0f), 1e-3f);
}

TEST_F(Queries, LevelGeometryBlocksRaysWithoutACollider) {
    level({ob::StaticBox{{0, 0, 7}, {4, 4, 0.5f}}});
    ob::RaycastHit hit;
    // The mask leaves layer 0: the wall and the far box. The sensor and the near box stand before
    // the wall but are on other layers.
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, ob::layerBit(0), QueryTriggers::Ignore));
    EXPECT_EQ(nameOf(hit), "Level");
    EXPECT_FALSE(hit.collider);
    // The wall is 0.5 m thick around z = 7, so its face is at 6.75; the 6.5 m ray below ends just
    // short of it.
    EXPECT_NEAR(hit.distance, 6.75f, 1e-4f);
    // Sight lines: a wall between the eye and the target blocks the obstacle ray.
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 10.0f, ob::layerBit(0), QueryTriggers::Ignore));
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 6.5f, ob::layerBit(0), QueryTriggers::Ignore));
}

TEST_F(Queries, LevelGeometryBuiltOrMovedLiveCountsFromTheNextStep) {
    ob::GameObject& go = engine.createObject("Built");
    auto& g = go.addComponent<ob::StaticGeometry>();
    // Added after the component went live, so the world has not taken the box in yet and the first
    // ray finds nothing.
    g.boxes.push_back({{0, 0, 2}, {2, 2, 1}});
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 4.0f, ob::layerBit(0), QueryTriggers::Ignore));
    steps(1);
    ob::RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 4.0f, ob::layerBit(0), QueryTriggers::Ignore));
    // A 1 m deep box around z = 2 starts at 1.5.
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
    // Lifted by 10 m, the box covers y from 9 to 11 and no longer crosses the ray.
    go.transform().setPosition({0, 10, 0});
    steps(1);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 4.0f, ob::layerBit(0), QueryTriggers::Ignore));
}

TEST_F(Queries, LevelMeshesAreHitFromEitherSide) {
    spawn("Ramp", {0, 0, 0}, [](ob::GameObject& go) {
        auto& g = go.addComponent<ob::StaticGeometry>();
        // One flat triangle at y = 2, hit from above and then from below. The rays at x = 0, z =
        // 20.5 pass well inside its edges.
        g.meshVertices = {{-1, 2, 20}, {1, 2, 20}, {0, 2, 22}};
        g.meshIndices = {0, 1, 2};
    });
    ob::RaycastHit hit;
    ASSERT_TRUE(
        Physics::raycast({0, 5, 20.5f}, {0, -1, 0}, hit, 10.0f, ob::kAllLayers, QueryTriggers::Ignore));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    ASSERT_TRUE(
        Physics::raycast({0, -5, 20.5f}, {0, 1, 0}, hit, 10.0f, ob::kAllLayers, QueryTriggers::Ignore));
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-4f) << "the normal faces the ray";
}

TEST_F(Queries, HitsOnABodysChildColliderReportThatColliderAndTheBody) {
    // The rigidbody is on the parent and the collider on the child, so the hit has to name two
    // different objects.
    ob::GameObject& zombie = spawn("Zombie", {0, 0, -10}, [](ob::GameObject& go) {
        go.addComponent<ob::Rigidbody>().isKinematic = true;
        ob::GameObject& head = go.createDormantChild("Head");
        head.transform().setLocalPosition({0, 1.7f, 0});
        head.setTag("headshot");
        head.addComponent<ob::SphereCollider>().radius = 0.2f;
    });
    ob::RaycastHit hit;
    ASSERT_TRUE(
        Physics::raycast({0, 1.7f, -5}, {0, 0, -1}, hit, 10.0f, ob::kAllLayers, QueryTriggers::Ignore));
    EXPECT_EQ(nameOf(hit), "Head");
    EXPECT_TRUE(hit.gameObject->compareTag("headshot"));
    EXPECT_EQ(hit.rigidbody.get(), zombie.getComponent<ob::Rigidbody>());
    // The head's surface is at z = -10 + 0.2 = -9.8, and the ray starts at -5.
    EXPECT_NEAR(hit.distance, 4.8f, 1e-4f);
}

TEST_F(Queries, OverlapSphereFindsTouchingCollidersOnTheMask) {
    auto names = [](const std::vector<ob::Collider*>& cs) {
        std::vector<std::string> out;
        for (ob::Collider* c : cs) out.push_back(c->gameObject().name());
        // Sorted so that the checks do not depend on the order in which the overlaps are listed.
        std::sort(out.begin(), out.end());
        return out;
    };
    using V = std::vector<std::string>;
    // The sphere covers z from 3 to 5: the sensor ends at 3.5 and the near box begins at 4.5, so
    // both reach into it.
    EXPECT_EQ(names(Physics::overlapSphere({0, 0, 4}, 1.0f, ob::kAllLayers, QueryTriggers::Include)),
              (V{"Near", "Sensor"}));
    EXPECT_EQ(names(Physics::overlapSphere({0, 0, 4}, 1.0f, ob::kAllLayers, QueryTriggers::Ignore)),
              (V{"Near"}));
    EXPECT_EQ(names(Physics::overlapSphere({0, 0, 4}, 1.0f, ob::layerBit(12), QueryTriggers::Include)),
              (V{"Sensor"}));
    EXPECT_EQ(names(Physics::overlapSphere({0, 0, 0}, 20.0f, ob::kAllLayers, QueryTriggers::Ignore)),
              (V{"Far", "Near"}));
    // Exact against a box corner: the sphere's bounds reach it, the sphere itself must too.
    EXPECT_TRUE(
        Physics::overlapSphere({1.1f, 1.1f, 10}, 0.8f, ob::kAllLayers, QueryTriggers::Ignore).empty());
    // The box's edge at (0.5, 0.5) is 0.6 away in x and in y, so sqrt(0.72) or about 0.849 m: a
    // radius of 0.8 misses it, 0.9 touches it.
    EXPECT_EQ(Physics::overlapSphere({1.1f, 1.1f, 10}, 0.9f, ob::kAllLayers, QueryTriggers::Ignore).size(),
              1u);
    EXPECT_TRUE(Physics::overlapSphere({0, 0, 0}, -1.0f, ob::kAllLayers, QueryTriggers::Include).empty());
}

TEST_F(Queries, QueriesSeeCollidersAddedAtOnceAndMovedAfterAStepOrSync) {
    ob::GameObject& late = box("Late", {0, 0, 1}, {1, 1, 1});
    ob::RaycastHit hit;
    // No step since the box was made: a new collider is found at once.
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, ob::kAllLayers, QueryTriggers::Ignore));
    EXPECT_EQ(nameOf(hit), "Late");
    late.transform().setPosition({0, 0, 7});
    // A moved transform needs this or a step. Without it the ray could still find the box at its
    // old place in front.
    Physics::syncTransforms();
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, ob::kAllLayers, QueryTriggers::Ignore));
    EXPECT_EQ(nameOf(hit), "Near");
    late.getComponent<ob::BoxCollider>()->setEnabled(false);
    // Put back in front of the near box, so it would be the first hit if disabling had not taken
    // it out.
    late.transform().setPosition({0, 0, 1});
    steps(1);
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, ob::kAllLayers, QueryTriggers::Ignore));
    EXPECT_EQ(nameOf(hit), "Near") << "a disabled collider is not hit";
}

TEST_F(Queries, ASphereOnOneLayerSeesCollidersMovedToItCreatedOrRemovedSinceTheLastStep) {
    // Queries on a thinly filled layer test its few colliders directly: that list must follow layer
    // changes, new colliders and removed ones between steps.
    const ob::LayerMask player = ob::layerBit(8);
    auto found = [&] {
        return Physics::overlapSphere({0, 0, 4}, 1.0f, player, QueryTriggers::Include).size();
    };
    // A step first, so that the changes below all come after the world last updated itself.
    steps(1);
    EXPECT_EQ(found(), 0u);
    engine.find("Near")->setLayer(8);
    EXPECT_EQ(found(), 1u) << "moved to the layer";
    ob::GameObject& extra = box("Extra", {0, 0, 4.5f}, {0.5f, 0.5f, 0.5f});
    // Made on layer 0 and moved afterwards, so both the creation and the layer change have to be
    // followed before the next step.
    extra.setLayer(8);
    EXPECT_EQ(found(), 2u) << "made since the step";
    engine.find("Sensor")->setLayer(8);
    EXPECT_EQ(found(), 3u) << "a trigger moved to the layer";
    extra.getComponent<ob::BoxCollider>()->setEnabled(false);
    EXPECT_EQ(found(), 2u) << "switched off";
    steps(1);
    // The step must agree with what was kept up to date between steps.
    EXPECT_EQ(found(), 2u);
}

TEST_F(Queries, ClosestPointLiesOnTheShapeAsTheWorldHasItOrIsThePointItselfInside) {
    // A 3 m long box turned across Z, a trigger, and a head on a body's child collider.
    ob::GameObject& turned = spawn("Turned", {40, 0, 0}, [](ob::GameObject& go) {
        // Turned by 90 degrees, the 3 m side lies along Z: the box covers x from 39.7 to 40.3 and
        // z from -1.5 to 1.5.
        go.transform().setLocalEulerAngles({0, 90, 0});
        auto& c = go.addComponent<ob::BoxCollider>();
        c.size = {3, 2, 0.6f};
        c.isTrigger = true;
    });
    ob::GameObject& zombie = spawn("Zombie", {0, 0, -10}, [](ob::GameObject& go) {
        go.addComponent<ob::Rigidbody>().isKinematic = true;
        ob::GameObject& head = go.createDormantChild("Head");
        head.transform().setLocalPosition({0, 1.7f, 0});
        head.addComponent<ob::SphereCollider>().radius = 0.2f;
    });
    steps(1);
    const ob::Collider& across = *turned.getComponent<ob::BoxCollider>();
    const ob::Collider& head = *zombie.transform().child(0)->gameObject().getComponent<ob::SphereCollider>();
    struct Case {
        const ob::Collider* collider;
        glm::vec3 from, expected;
    };
    const Case cases[] = {
        {&across, {42, 0.5f, 1.0f}, {40.3f, 0.5f, 1.0f}},       // in front of its long side
        {&across, {42, 0.5f, 3.0f}, {40.3f, 0.5f, 1.5f}},       // past its end: the corner
        {&across, {40.1f, 0.5f, -1.2f}, {40.1f, 0.5f, -1.2f}},  // inside
        {&head, {0, 1.7f, -5}, {0, 1.7f, -9.8f}},
    };
    for (const Case& c : cases) {
        // A point inside comes back unchanged, as the third case expects; points outside come back
        // on the surface.
        const glm::vec3 p = Physics::closestPoint(*c.collider, c.from);
        EXPECT_NEAR(glm::distance(p, c.expected), 0.0f, 1e-4f)
            << c.collider->gameObject().name() << " from " << c.from.x << ", " << c.from.z << ": got " << p.x
            << ", " << p.y << ", " << p.z;
    }
    zombie.transform().setPosition({0, 0, -20});
    steps(1);
    // -20 + 0.2 = -19.8: the child's shape moved although only its parent was given a new
    // position.
    EXPECT_NEAR(Physics::closestPoint(head, {0, 1.7f, -5}).z, -19.8f, 1e-4f) << "it follows the body";
    turned.getComponent<ob::BoxCollider>()->setEnabled(false);
    // A disabled collider has no shape in the world to measure against, so the answer is the
    // object's position, not the nearest face at x = 40.3.
    EXPECT_EQ(Physics::closestPoint(across, {42, 0, 0}), glm::vec3(40, 0, 0)) << "out of the world";
}

TEST_F(Queries, AStoredHitReadsEmptyOnceItsObjectIsDestroyed) {
    ob::RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, ob::layerBit(9), QueryTriggers::Ignore));
    // The hit is kept across the destruction; its references must turn empty instead of dangling,
    // and transform() must cope with that by returning null.
    engine.destroy(*hit.gameObject);
    steps(1);
    EXPECT_FALSE(hit.gameObject);
    EXPECT_FALSE(hit.collider);
    EXPECT_EQ(hit.transform(), nullptr);
    // The near box was the only collider on layer 9, so the same ray now finds nothing.
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100.0f, ob::layerBit(9), QueryTriggers::Ignore));
}

}  // namespace
}  // namespace obtest
