// The humanoid rig: bone look-up by role, the body parts on the bones, and rigs in templates.
#include "anim_fixture.h"
#include "engine/anim/human_bone.h"

namespace obtest {
namespace {

using ob::HumanBone;

// The tests make a rig in three ways: buildHumanoidRig on an object, a HumanoidRig component added
// with a def, and instantiate from a template. They then look bones up by role through the
// Animator, the HumanoidRig or both, and compare transforms, parents and positions.
class HumanoidRigTest : public AnimTest {};

TEST_F(HumanoidRigTest, BonesAreFoundByRoleInTheirHierarchy) {
    ob::GameObject& zombie = engine.createObject("Zombie");
    zombie.transform().setPosition({5, 0, 0});
    ob::HumanoidRig& rig = ob::buildHumanoidRig(zombie);
    auto& animator = zombie.addComponent<ob::Animator>();
    for (int i = 0; i < ob::kHumanBoneCount; ++i) {
        auto bone = HumanBone(i);
        ob::Transform* t = animator.getBoneTransform(bone);
        ASSERT_NE(t, nullptr) << ob::humanBoneName(bone);
        EXPECT_EQ(t, rig.bone(bone));
        EXPECT_EQ(t->gameObject().name(), ob::humanBoneName(bone));
        // Hips is the one role whose parent is the root object, so parentBone is not asked about
        // it; each other bone must hang directly under the bone of its parent role.
        ob::Transform* expectedParent =
            bone == HumanBone::Hips ? &zombie.transform() : rig.bone(ob::parentBone(bone));
        EXPECT_EQ(t->parent(), expectedParent) << ob::humanBoneName(bone);
    }
    glm::vec3 head = animator.getBoneTransform(HumanBone::Head)->position();
    EXPECT_NEAR(head.y, 1.52f, 0.01f);
    EXPECT_NEAR(head.x, 5.0f, 1e-5f);
    // The root stands at x = 5, so left and right are told apart by comparing with 5, not with 0.
    EXPECT_LT(animator.getBoneTransform(HumanBone::LeftHand)->position().x, 5.0f) << "left is -X";
    EXPECT_GT(animator.getBoneTransform(HumanBone::RightFoot)->position().x, 5.0f);
    EXPECT_NEAR(animator.getBoneTransform(HumanBone::LeftFoot)->position().y, 0.08f, 0.01f);
}

TEST_F(HumanoidRigTest, EveryBoneCarriesOneBodyPart) {
    ob::GameObject& zombie = engine.createObject("Zombie");
    ob::HumanoidRigDef def;
    def.skinColor = {0.1f, 0.9f, 0.1f, 1.0f};
    ob::HumanoidRig& rig = ob::buildHumanoidRig(zombie, def);
    std::vector<ob::BodyPart*> parts = zombie.getComponentsInChildren<ob::BodyPart>();
    EXPECT_EQ(parts.size(), std::size_t(ob::kHumanBoneCount));
    for (ob::BodyPart* p : parts) {
        EXPECT_EQ(p->transform().parent(), rig.bone(p->bone)) << ob::humanBoneName(p->bone);
        EXPECT_GT(p->size.x * p->size.y, 0.0f);
    }
    // The part is looked up as child 0, so it has to stay the first child of the Head bone.
    ob::BodyPart* head = rig.bone(HumanBone::Head)->child(0)->gameObject().getComponent<ob::BodyPart>();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->color, def.skinColor);
}

TEST_F(HumanoidRigTest, ARigNamedInDataBuildsItselfAtItsHeight) {
    ob::GameObject& tall = engine.createObject("Tall");
    auto& rig = tall.addComponent<ob::HumanoidRig>(ob::HumanoidRigDef{2.1f});
    ASSERT_TRUE(rig.built());
    // Bone heights scale with the def's height: the head is at 1.52 for 1.75, so 2.1 gives 1.52 *
    // 2.1 / 1.75 = 1.824.
    EXPECT_NEAR(rig.bone(HumanBone::Head)->position().y, 1.52f * 2.1f / 1.75f, 0.01f);
}

TEST_F(HumanoidRigTest, CopiesOfATemplateAnimateTheirOwnBones) {
    write("clips/raise.yaml", "length: 1\nbones: {RightUpperArm: [[0, -90, 0, 0]]}\n");
    ob::AnimatorController* c = controller("layers: [{name: Base, states: [{name: Raise, clip: raise}]}]\n");
    // The test owns the template and the engine did not create it, so the frames below move the
    // two copies and leave its arm at rest.
    auto tmpl = std::make_unique<ob::GameObject>("Zombie");
    ob::buildHumanoidRig(*tmpl);
    tmpl->addComponent<ob::Animator>().setController(c);

    ob::GameObject& a = engine.instantiate(*tmpl, {0, 0, 0}, {1, 0, 0, 0});
    ob::GameObject& b = engine.instantiate(*tmpl, {3, 0, 0}, {1, 0, 0, 0});
    frames(2);
    // Each copy's animator must resolve the role inside its own hierarchy; a bone pointer shared
    // between copies would make armA equal armB.
    ob::Transform* armA = a.getComponent<ob::Animator>()->getBoneTransform(HumanBone::RightUpperArm);
    ob::Transform* armB = b.getComponent<ob::Animator>()->getBoneTransform(HumanBone::RightUpperArm);
    ASSERT_NE(armA, nullptr);
    ASSERT_NE(armA, armB);
    EXPECT_TRUE(armA->isChildOf(a.transform()));
    EXPECT_TRUE(armB->isChildOf(b.transform()));
    EXPECT_LT(angleBetween(armA->localRotation(), ob::eulerToQuat({-90, 0, 0})), 0.1f);
    EXPECT_LT(angleBetween(armB->localRotation(), ob::eulerToQuat({-90, 0, 0})), 0.1f);
    ob::Transform* armT = tmpl->getComponent<ob::HumanoidRig>()->bone(HumanBone::RightUpperArm);
    EXPECT_EQ(armT->localRotation(), glm::quat(1, 0, 0, 0)) << "the template keeps its rest pose";
}

}  // namespace
}  // namespace obtest
