// Character motion: walking on the floor, up steps, against walls and slopes, the grounded flag.
#include "physics_fixture.h"

namespace obtest {
namespace {

class Walker : public PhysicsTest {
protected:
    // A 2 m capsule (radius 0.5) whose feet are at the object's origin, standing at the world origin.
    void SetUp() override {
        floor();
        player = &spawn("Player", {0, 0.08f, 0}, [](ob::GameObject& g) {
            auto& cm = g.addComponent<ob::CharacterMotion>();
            cm.center = {0, 1, 0};
        });
        cm = player->getComponent<ob::CharacterMotion>();
    }
    /// Walks `n` frames at `speed` m/s along `dir`, with a downward push as a player's gravity gives.
    void walk(int n, const glm::vec3& dir, float speed = 5.0f) {
        for (int i = 0; i < n; ++i) {
            cm->move(dir * speed * 0.02f + glm::vec3(0, -0.2f, 0));
            steps(1);
        }
    }
    glm::vec3 feet() const { return player->transform().position(); }

    ob::GameObject* player = nullptr;
    ob::CharacterMotion* cm = nullptr;
};

TEST_F(Walker, WalksOnTheFloorKeepingItsSkinAboveIt) {
    walk(50, {0, 0, 1});
    EXPECT_NEAR(feet().z, 5.0f, 0.01f);
    EXPECT_NEAR(feet().y, cm->skinWidth, 0.01f);
    EXPECT_TRUE(cm->isGrounded());
    EXPECT_NEAR(cm->velocity().z, 5.0f, 0.05f);
    EXPECT_NE(cm->collisionFlags() & ob::kCollidedBelow, 0);
}

TEST_F(Walker, ClimbsStepsUpToItsStepOffsetAndNoHigher) {
    struct Case {
        float height;
        bool climbs;
    };
    for (Case c : {Case{0.1f, true}, Case{0.25f, true}, Case{0.45f, false}, Case{1.0f, false}}) {
        SCOPED_TRACE(c.height);
        ob::GameObject& step = level({ob::StaticBox{{0, c.height / 2, 3}, {4, c.height, 2}}});
        player->transform().setPosition({0, 0.08f, 0});
        walk(60, {0, 0, 1}, 3.0f);  // 3.6 m forward wanted: onto the step's top (z 2 to 4)
        if (c.climbs) {
            EXPECT_NEAR(feet().y, c.height + cm->skinWidth, 0.02f);
            EXPECT_NEAR(feet().z, 3.6f, 0.02f);
        } else {
            EXPECT_NEAR(feet().y, cm->skinWidth, 0.02f);
            // Stopped in front of the face (a low edge meets the rounded bottom a little later).
            EXPECT_GT(feet().z, 2.0f - cm->radius - cm->skinWidth - 0.02f);
            EXPECT_LT(feet().z, 2.0f - cm->radius + 0.02f);
            EXPECT_NE(cm->collisionFlags() & ob::kCollidedSides, 0);
        }
        EXPECT_TRUE(cm->isGrounded());
        engine.destroy(step);
        steps(1);
    }
}

TEST_F(Walker, SlidesAlongAWallItWalksIntoAtAnAngle) {
    level({ob::StaticBox{{0, 1.5f, 2}, {20, 3, 0.5f}}});
    walk(50, glm::normalize(glm::vec3(1, 0, 1)));
    EXPECT_NEAR(feet().z, 1.75f - 0.5f - cm->skinWidth, 0.03f);
    EXPECT_GT(feet().x, 2.0f) << "the part of the motion along the wall is kept";
}

TEST_F(Walker, WalksUpGentleSlopesButNotSteepOnes) {
    struct Case {
        float degrees;
        bool climbs;
    };
    for (Case c : {Case{20.0f, true}, Case{60.0f, false}}) {
        SCOPED_TRACE(c.degrees);
        // A slab tilted about X, its slope rising towards +Z from z = 1.
        const float a = glm::radians(c.degrees);
        const float len = 8.0f;
        ob::StaticBox slab{{0, std::sin(a) * len / 2 - 0.25f * std::cos(a), 1 + std::cos(a) * len / 2},
                           {6, 0.5f, len},
                           {-c.degrees, 0, 0}};
        ob::GameObject& ramp = level({slab});
        player->transform().setPosition({0, 0.08f, -1});
        walk(100, {0, 0, 1}, 3.0f);
        if (c.climbs)
            EXPECT_GT(feet().y, 1.0f) << "up the ramp";
        else
            EXPECT_LT(feet().y, 0.5f) << "held at the foot of the slope";
        engine.destroy(ramp);
        steps(1);
    }
}

TEST_F(Walker, GroundedOnlyWhileStandingOnSomething) {
    cm->move({0, -0.1f, 0});
    EXPECT_TRUE(cm->isGrounded());
    cm->move({0, 0, 0});
    EXPECT_TRUE(cm->isGrounded()) << "standing still still stands on the ground";
    // Off a ledge: a platform 2 m up, walked off its edge.
    level({ob::StaticBox{{0, 1, 10}, {4, 2, 4}}});
    player->transform().setPosition({0, 2.08f, 10});
    walk(10, {0, 0, 1});
    EXPECT_TRUE(cm->isGrounded());
    float vy = 0.0f;
    int airborne = 0;
    for (int i = 0; i < 60; ++i) {
        vy = cm->isGrounded() ? -1.0f : vy - 9.81f * 0.02f;
        cm->move(glm::vec3(0, vy, 5) * 0.02f);
        steps(1);
        if (!cm->isGrounded()) ++airborne;
    }
    EXPECT_GT(airborne, 5) << "it fell for a while";
    EXPECT_TRUE(cm->isGrounded()) << "and landed";
    EXPECT_NEAR(feet().y, cm->skinWidth, 0.02f);
}

TEST_F(Walker, JumpingHitsTheCeilingAndIsStoppedByKinematicColliders) {
    level({ob::StaticBox{{0, 3.5f, 0}, {4, 1, 4}}});  // a ceiling 3 m up
    int flags = cm->move({0, 2, 0});
    EXPECT_NE(flags & ob::kCollidedAbove, 0);
    EXPECT_NEAR(feet().y + 2.0f, 3.0f - cm->skinWidth, 0.02f);
    EXPECT_FALSE(cm->isGrounded());
    // A zombie's body (a plain collider moved by its agent) blocks the way.
    player->transform().setPosition({10, 0.08f, 0});
    spawn("Zombie", {10, 1, 3}, [](ob::GameObject& g) { g.addComponent<ob::CapsuleCollider>(); });
    walk(40, {0, 0, 1});
    EXPECT_NEAR(feet().z, 3.0f - 1.0f - cm->skinWidth, 0.03f);
}

TEST_F(Walker, DisabledMotionDoesNotMove) {
    cm->setEnabled(false);
    EXPECT_EQ(cm->move({1, 0, 0}), ob::kCollidedNone);
    EXPECT_FLOAT_EQ(feet().x, 0.0f);
}

}  // namespace
}  // namespace obtest
