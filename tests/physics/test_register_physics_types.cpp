// Scene data sees every physics component with the fields a scene sets.
#include <gtest/gtest.h>

#include "engine/physics/register_physics_types.h"
#include "engine/reflect/registry.h"

namespace obtest {
namespace {

// Registers the physics types, then looks each one up by its text name, creates a component
// through its descriptor and checks that the listed fields can be found. The names are matched as
// strings, so a type or field renamed in the registration must be renamed here too.
TEST(RegisterPhysicsTypes, EveryComponentAndItsFieldsAreKnownByName) {
    ob::registerPhysicsTypes();
    ob::registerPhysicsTypes();  // twice is harmless
    const std::vector<std::pair<const char*, std::vector<const char*>>> expected = {
        {"BoxCollider", {"isTrigger", "center", "size"}},
        {"SphereCollider", {"isTrigger", "center", "radius"}},
        {"CapsuleCollider", {"isTrigger", "center", "radius", "height", "direction"}},
        {"Rigidbody",
         {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "freezePositionX", "freezeRotationZ"}},
        {"CharacterMotion", {"center", "radius", "height", "stepOffset", "slopeLimit", "skinWidth"}},
        {"RagdollJoint",
         {"connectedBody", "kind", "axis", "swingLimit", "twistLimit", "lowLimit", "highLimit"}},
        {"StaticGeometry", {"boxes", "meshVertices", "meshIndices"}},
    };
    for (const auto& [type, fields] : expected) {
        SCOPED_TRACE(type);
        const ob::TypeDesc* t = ob::Registry::instance().find(type);
        ASSERT_NE(t, nullptr);
        // An ASSERT because the next line calls it; a failure ends the whole test, not just this
        // type's round.
        ASSERT_TRUE(t->createComponent);
        EXPECT_NE(t->createComponent(), nullptr);
        // EXPECT carries on after a failure, so one run names each missing field of the type.
        for (const char* f : fields) EXPECT_NE(t->findField(f), nullptr) << f;
    }
    int hinge = -1;
    // RagdollJoint is known to be registered here, because the loop's ASSERT ends the test
    // otherwise.
    const ob::EnumDesc* kinds = ob::Registry::instance().find("RagdollJoint")->findField("kind")->enumDesc();
    ASSERT_NE(kinds, nullptr);
    EXPECT_TRUE(kinds->find("Hinge", hinge));
}

}  // namespace
}  // namespace obtest
