// Rigid bodies: gravity and resting contact, pushes in every mode, explosions, kinematic bodies,
// teleports, bodies made of colliders added in any order, and ragdolls.
#include <cmath>

#include "engine/physics/ragdoll.h"
#include "physics_fixture.h"

namespace obtest {
namespace {

// Drives rigid bodies through whole physics steps of 0.02 s and compares their positions and
// velocities with values worked out by hand. Each test builds its objects, changes them through
// the body or its transform, runs some steps and only then reads the result, since pushes and
// moves are taken up by the next step. Most tests use the ball helper, whose 1 kg default makes an
// impulse's size equal to the speed it gives. Tests that need a pure push turn gravity off; those
// about coming to rest add the floor, whose surface is at y = 0.
class Bodies : public PhysicsTest {
protected:
    /// A dynamic sphere (radius 0.5, 1 kg unless told) with gravity as asked.
    ob::Rigidbody& ball(const std::string& name, const glm::vec3& pos, bool gravity = true,
                        float mass = 1.0f) {
        ob::GameObject& go = spawn(name, pos, [&](ob::GameObject& g) {
            // The radius is left at the component's default, and the resting height of 0.5 in the
            // tests below depends on it.
            g.addComponent<ob::SphereCollider>();
            auto& rb = g.addComponent<ob::Rigidbody>();
            rb.useGravity = gravity;
            rb.mass = mass;
        });
        return *go.getComponent<ob::Rigidbody>();
    }
};

TEST_F(Bodies, FallsUnderGravityAndComesToRestOnTheFloor) {
    floor();
    ob::Rigidbody& rb = ball("Ball", {0, 5, 0});
    steps(25);  // 0.5 s of free fall: about 1.23 m
    // The tolerance leaves room for stepwise integration: updating velocity before position drops
    // the ball 9.81 * 0.0004 * 325 = 1.275 m in 25 steps, 0.049 m more than the exact 1.226 m.
    EXPECT_NEAR(rb.transform().position().y, 5.0f - 0.5f * 9.81f * 0.25f, 0.08f);
    EXPECT_LT(rb.velocity().y, -4.5f);
    // The 4.5 m drop takes about 0.96 s, so roughly a second is left for the ball to settle.
    steps(75);  // 2 s in all
    EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(glm::length(rb.velocity()), 0.0f, 0.05f);
    EXPECT_NEAR(rb.transform().position().x, 0.0f, 1e-3f);

    // A box dropped at a slant settles flat on a face.
    ob::GameObject& crate = spawn("Crate", {3, 2, 0}, [](ob::GameObject& g) {
        // Tilted about two axes, so it lands on a corner, yet too little to tip over onto a side.
        g.transform().setLocalEulerAngles({20, 0, 10});
        g.addComponent<ob::BoxCollider>();
        g.addComponent<ob::Rigidbody>();
    });
    steps(150);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
    // The absolute value accepts upright or upside down; 0.99 allows about 8 degrees of tilt,
    // while resting on a side face would give 0.
    EXPECT_GT(std::abs(glm::dot(crate.transform().up(), glm::vec3(0, 1, 0))), 0.99f);
}

// All cases use 2 kg, which tells the four modes apart: the speeds are 0.1, 0.2, 5 and 10. At 1 kg
// Force would match Acceleration, and Impulse would match VelocityChange.
TEST_F(Bodies, AddForceModesScaleWithMassAndTimeAsTheirUnitsSay) {
    struct Case {
        ob::ForceMode mode;
        float mass;
        float expectedSpeed;  // after one 0.02 s step, from 10 units along +X
    };
    const Case cases[] = {
        {ob::ForceMode::Force, 2.0f, 10.0f / 2.0f * 0.02f},
        {ob::ForceMode::Acceleration, 2.0f, 10.0f * 0.02f},
        {ob::ForceMode::Impulse, 2.0f, 10.0f / 2.0f},
        {ob::ForceMode::VelocityChange, 2.0f, 10.0f},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // Each ball starts 10 m beyond the last, so those from earlier rounds, still drifting, do
        // not touch it.
        ob::Rigidbody& rb = ball("Ball", {x += 10.0f, 0, 0}, false, c.mass);
        steps(1);
        rb.addForce({10, 0, 0}, c.mode);
        EXPECT_EQ(rb.velocity().x, 0.0f) << "pushes take effect in the next step";
        steps(1);
        EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-3f);
        steps(1);
        EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-3f) << "a continuous force lasts one step";
    }
}

// With 1 kg balls and an impulse, the speed read back is the push itself: 500 * 0.75 = 375 for the
// near ball and about 208.3 for the middle one.
TEST_F(Bodies, ExplosionPushesAwayAndFallsOffToNothingAtItsRadius) {
    ob::Rigidbody& near = ball("Near", {2, 0, 0}, false);
    ob::Rigidbody& mid = ball("Mid", {0, 0, 4}, false);
    ob::Rigidbody& far = ball("Far", {-6.5f, 0, 0}, false);  // nearest point 6 m away
    for (ob::Rigidbody* rb : {&near, &mid, &far})
        rb->addExplosionForce(500.0f, {0, 0, 0}, 6.0f, 0.0f, ob::ForceMode::Impulse);
    steps(1);
    const float vNear = glm::length(near.velocity()), vMid = glm::length(mid.velocity());
    EXPECT_GT(vNear, vMid);
    EXPECT_GT(vMid, 0.0f);
    // Exact zero: the ball's nearest point is 6.5 - 0.5 = 6 m away, just where 1 - 6/6 leaves no
    // push.
    EXPECT_EQ(glm::length(far.velocity()), 0.0f);
    // Linear falloff, measured to the nearest point of each ball: 1.5 m and 3.5 m of 6 m.
    EXPECT_NEAR(vNear, 500.0f * (1.0f - 1.5f / 6.0f), 1.0f);
    EXPECT_NEAR(vMid, 500.0f * (1.0f - 3.5f / 6.0f), 1.0f);
    EXPECT_GT(near.velocity().x, 0.0f);
    EXPECT_GT(mid.velocity().z, 0.0f);
    // The upwards modifier lowers the centre, so the push also lifts.
    ob::Rigidbody& lifted = ball("Lifted", {30, 0, 0}, false);
    // The blast is level with the ball, so without the modifier of 1 the push would be purely
    // sideways. The near ball, at 375 m/s, covers 7.5 m a step and is still short of x = 30 when
    // this is read.
    lifted.addExplosionForce(100.0f, {28, 0, 0}, 10.0f, 1.0f, ob::ForceMode::Impulse);
    steps(1);
    EXPECT_GT(lifted.velocity().y, 0.0f);
}

TEST_F(Bodies, KinematicBodyFollowsItsTransformUntilReleased) {
    floor();
    ob::Rigidbody& rb = ball("Held", {0, 3, 0});
    rb.isKinematic = true;
    steps(10);
    EXPECT_FLOAT_EQ(rb.transform().position().y, 3.0f);
    // If this push were stored instead of dropped, the 1 kg ball would shoot up at 1000 m/s on
    // release and fail the last check.
    rb.addForce({0, 1000, 0}, ob::ForceMode::Impulse);  // ignored while kinematic
    rb.transform().setPosition({1, 2, 0});
    steps(10);
    EXPECT_FLOAT_EQ(rb.transform().position().x, 1.0f);
    EXPECT_FLOAT_EQ(rb.transform().position().y, 2.0f);
    rb.isKinematic = false;
    // 1.2 s, about twice what the 1.5 m drop to the floor takes.
    steps(60);
    EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.03f);
}

// Five steps at 1 m/s cover 0.1 m, before the jump and again after it: 10.1 shows that the new
// position was taken over and the old velocity survived.
TEST_F(Bodies, MovingADynamicBodysTransformTeleportsItKeepingItsVelocity) {
    ob::Rigidbody& rb = ball("Ball", {0, 0, 0}, false);
    rb.setVelocity({1, 0, 0});
    steps(5);
    EXPECT_NEAR(rb.transform().position().x, 0.1f, 1e-3f);
    rb.transform().setPosition({10, 0, 0});
    steps(5);
    EXPECT_NEAR(rb.transform().position().x, 10.1f, 1e-3f);
}

TEST_F(Bodies, BodyBuiltFromAColliderAddedFirstPushedAndSpunLikeADroppedWeapon) {
    floor();
    ob::GameObject& weapon = box("Weapon", {0, 1.5f, 0}, {0.5f, 0.5f, 0.5f});
    weapon.transform().setLocalEulerAngles({0, 90, 0});  // its forward is world +X
    // The collider already exists at this point, so the new body has to take over a shape that was
    // made without one.
    auto& rb = weapon.addComponent<ob::Rigidbody>();
    rb.addForce(weapon.transform().forward() * 5.0f, ob::ForceMode::Impulse);
    rb.addRelativeTorque({0, 0, 5}, ob::ForceMode::Impulse);  // about its own forward axis
    steps(1);
    // An impulse of 5 gives 5 m/s, so this also relies on the default mass being 1 and on no drag
    // slowing the first step.
    EXPECT_NEAR(rb.velocity().x, 5.0f, 1e-3f);
    const glm::vec3 w = rb.angularVelocity();
    EXPECT_GT(std::abs(w.x), 1.0f) << "the relative torque turns about world X here";
    EXPECT_NEAR(w.y, 0.0f, 1e-3f);
    ob::RaycastHit hit;
    ASSERT_TRUE(ob::Physics::raycast(weapon.transform().position() + glm::vec3(0, 3, 0), {0, -1, 0}, hit,
                                     10.0f, ob::kAllLayers, ob::QueryTriggers::Ignore));
    EXPECT_EQ(hit.rigidbody.get(), &rb) << "the box collider became the body's shape";
    steps(250);  // it hops about while its spin wears off
    // The half size is 0.25, so the centre rests between 0.25 (on a face) and 0.433 (balanced on a
    // corner); the two bounds enclose every pose on the floor.
    EXPECT_LT(weapon.transform().position().y, 0.45f) << "it came to rest on the floor";
    EXPECT_GT(weapon.transform().position().y, 0.2f) << "and did not fall through it";
}

// After four steps the bullet is at z = 4 and reaches 4.05, short of the target's near side at
// 4.5; the fifth step puts it at 5, inside.
TEST_F(Bodies, ProjectileWithOnlyATriggerFliesAndSetsOffTriggers) {
    ob::GameObject& target = sphere("Target", {0, 0, 5}, 0.5f);
    auto& targetLog = target.addComponent<TriggerLog>();
    ob::GameObject& bullet = spawn("Bullet", {0, 0, 0}, [](ob::GameObject& g) {
        auto& c = g.addComponent<ob::SphereCollider>();
        c.radius = 0.05f;
        c.isTrigger = true;
        g.addComponent<ob::Rigidbody>().useGravity = false;
    });
    bullet.getComponent<ob::Rigidbody>()->setVelocity({0, 0, 50});
    steps(5);  // 1 m per step; reaches the target in the fifth
    EXPECT_EQ(targetLog.count("enter:Bullet"), 1);
    EXPECT_NEAR(bullet.transform().position().z, 5.0f, 1e-3f) << "a trigger does not stop its body";
}

// The foot plate's underside is 2 + 0.1 = 2.1 m below the root, the box's only 0.5 m. Once the
// plate is disabled, the body, at rest by then, must start to fall again without being pushed.
TEST_F(Bodies, DisablingAColliderShrinksItsBody) {
    floor();
    ob::GameObject& go = spawn("Pair", {0, 3, 0}, [](ob::GameObject& g) {
        g.addComponent<ob::Rigidbody>();
        g.addComponent<ob::BoxCollider>();
        ob::GameObject& foot = g.createDormantChild("Foot");
        foot.transform().setLocalPosition({0, -2, 0});
        foot.addComponent<ob::BoxCollider>().size = {2, 0.2f, 2};
    });
    steps(60);
    EXPECT_NEAR(go.transform().position().y, 2.1f, 0.05f) << "rests on its foot plate";
    go.transform().find("Foot")->gameObject().getComponent<ob::BoxCollider>()->setEnabled(false);
    steps(60);
    EXPECT_NEAR(go.transform().position().y, 0.5f, 0.05f) << "the box alone reaches the floor";
}

TEST_F(Bodies, RagdollStaysKinematicUntilReleasedThenFallsApartOnlyAtItsJoints) {
    floor();
    ob::GameObject& zombie = spawn("Zombie", {0, 0, 0}, [](ob::GameObject& g) {
        ob::GameObject& hips = g.createDormantChild("Hips");
        hips.transform().setLocalPosition({0, 1, 0});
        ob::GameObject& leg = hips.createDormantChild("Leg");
        leg.transform().setLocalPosition({0.2f, 0, 0});
    });
    ob::RagdollDef def;
    ob::RagdollPartDef hips;
    hips.bone = "Hips";
    hips.shape.kind = ob::ColliderShape::Kind::Box;
    hips.shape.size = {0.4f, 0.3f, 0.2f};
    hips.mass = 10.0f;
    ob::RagdollPartDef leg;
    // Bones are named by their path below the object, the same form that Transform::find takes
    // further down.
    leg.bone = "Hips/Leg";
    leg.parentBone = "Hips";
    leg.shape.kind = ob::ColliderShape::Kind::Capsule;
    leg.shape.center = {0, -0.45f, 0};
    leg.shape.radius = 0.08f;
    leg.shape.height = 0.9f;
    leg.mass = 5.0f;
    leg.joint = ob::JointKind::Hinge;
    leg.axis = {1, 0, 0};
    // The built bodies come back in this order, so parts[1] is the leg.
    def.parts = {hips, leg};
    std::vector<ob::Rigidbody*> parts = ob::Ragdoll::build(zombie, def);
    ASSERT_EQ(parts.size(), 2u);
    ob::Transform& legBone = *zombie.transform().find("Hips/Leg");
    steps(20);
    EXPECT_FLOAT_EQ(legBone.position().y, 1.0f) << "kinematic parts hold their pose";
    EXPECT_FALSE(parts[1]->gameObject().getComponent<ob::CapsuleCollider>()->enabled());

    std::vector<ob::Ref<ob::Rigidbody>> refs(parts.begin(), parts.end());
    // The blast sits 1 m behind the hips on the -Z side, which is why the hips are expected to
    // drift towards +Z.
    ob::Ragdoll::release(refs, 500.0f, {0, 1, -1}, 10.0f);
    EXPECT_TRUE(parts[1]->gameObject().getComponent<ob::CapsuleCollider>()->enabled());
    steps(100);
    ob::Transform& hipsBone = *zombie.transform().find("Hips");
    EXPECT_LT(hipsBone.position().y, 0.5f) << "released parts fall";
    EXPECT_GT(hipsBone.position().z, 0.05f) << "pushed away from the blast";
    // The leg's pivot stays at the hip joint: 0.2 m from the hips' centre.
    EXPECT_NEAR(glm::length(legBone.position() - hipsBone.transformPoint({0.2f, 0, 0})), 0.0f, 0.05f);
}

}  // namespace
}  // namespace obtest
