/*
 * Builds a humanoid skeleton as a tree of child objects, optionally hangs box and capsule parts on
 * it, and poses it. Two constant tables hold the layout for a 1.75 m figure, and build() scales
 * them to the rig's height while recording each bone's transform and rest pose. applyPose() and
 * resetPose() then work from those records, so they have no effect until build() has run. Both
 * buildHumanoidRig() and onCreate() call build(), and its built() check keeps the later call from
 * making a second skeleton.
 */
#include "engine/anim/humanoid_rig.h"

#include "engine/core/engine.h"
#include "engine/reflect/registry.h"

namespace ob {
namespace {

// Offsets add up along the chain: 0.95 + 0.10 + 0.18 + 0.22 + 0.07 puts the head bone at 1.52, and
// the 0.23 head box on top reaches 1.75. Down a leg, 0.95 - 0.04 - 0.42 - 0.41 leaves the foot
// bone at 0.08, the height of the shoe box.
struct BoneLayout {
    HumanBone bone;
    glm::vec3 offset;  // from the parent bone (or the root for the hips), metres at 1.75 m
};

// Parents come before children.
constexpr BoneLayout kBones[kHumanBoneCount] = {
    {HumanBone::Hips, {0.0f, 0.95f, 0.0f}},
    {HumanBone::Spine, {0.0f, 0.10f, 0.0f}},
    {HumanBone::Chest, {0.0f, 0.18f, 0.0f}},
    {HumanBone::Neck, {0.0f, 0.22f, 0.0f}},
    {HumanBone::Head, {0.0f, 0.07f, 0.0f}},
    {HumanBone::LeftUpperArm, {-0.19f, 0.19f, 0.0f}},
    {HumanBone::LeftLowerArm, {0.0f, -0.28f, 0.0f}},
    {HumanBone::LeftHand, {0.0f, -0.25f, 0.0f}},
    {HumanBone::RightUpperArm, {0.19f, 0.19f, 0.0f}},
    {HumanBone::RightLowerArm, {0.0f, -0.28f, 0.0f}},
    {HumanBone::RightHand, {0.0f, -0.25f, 0.0f}},
    {HumanBone::LeftUpperLeg, {-0.10f, -0.04f, 0.0f}},
    {HumanBone::LeftLowerLeg, {0.0f, -0.42f, 0.0f}},
    {HumanBone::LeftFoot, {0.0f, -0.41f, 0.0f}},
    {HumanBone::RightUpperLeg, {0.10f, -0.04f, 0.0f}},
    {HumanBone::RightLowerLeg, {0.0f, -0.42f, 0.0f}},
    {HumanBone::RightFoot, {0.0f, -0.41f, 0.0f}},
};

enum class Cloth { Skin, Shirt, Trousers, Shoes };

struct PartLayout {
    HumanBone bone;
    BodyShape shape;
    glm::vec3 size;
    glm::vec3 centre;  // in the bone's space
    Cloth cloth;
};

// A hunched, ragged body: bare forearms and hands, torn shirt, dark trousers and shoes.
constexpr PartLayout kParts[] = {
    {HumanBone::Hips, BodyShape::Box, {0.32f, 0.16f, 0.20f}, {0.0f, -0.02f, 0.0f}, Cloth::Trousers},
    {HumanBone::Spine, BodyShape::Box, {0.29f, 0.18f, 0.18f}, {0.0f, 0.09f, 0.0f}, Cloth::Shirt},
    {HumanBone::Chest, BodyShape::Box, {0.36f, 0.25f, 0.22f}, {0.0f, 0.12f, 0.0f}, Cloth::Shirt},
    {HumanBone::Neck, BodyShape::Capsule, {0.09f, 0.12f, 0.09f}, {0.0f, 0.03f, 0.0f}, Cloth::Skin},
    {HumanBone::Head, BodyShape::Box, {0.20f, 0.23f, 0.22f}, {0.0f, 0.115f, 0.01f}, Cloth::Skin},
    {HumanBone::LeftUpperArm, BodyShape::Capsule, {0.09f, 0.30f, 0.09f}, {0.0f, -0.14f, 0.0f}, Cloth::Shirt},
    {HumanBone::LeftLowerArm, BodyShape::Capsule, {0.08f, 0.27f, 0.08f}, {0.0f, -0.125f, 0.0f}, Cloth::Skin},
    {HumanBone::LeftHand, BodyShape::Box, {0.06f, 0.16f, 0.09f}, {0.0f, -0.08f, 0.0f}, Cloth::Skin},
    {HumanBone::RightUpperArm, BodyShape::Capsule, {0.09f, 0.30f, 0.09f}, {0.0f, -0.14f, 0.0f}, Cloth::Shirt},
    {HumanBone::RightLowerArm, BodyShape::Capsule, {0.08f, 0.27f, 0.08f}, {0.0f, -0.125f, 0.0f}, Cloth::Skin},
    {HumanBone::RightHand, BodyShape::Box, {0.06f, 0.16f, 0.09f}, {0.0f, -0.08f, 0.0f}, Cloth::Skin},
    {HumanBone::LeftUpperLeg,
     BodyShape::Capsule,
     {0.14f, 0.44f, 0.14f},
     {0.0f, -0.21f, 0.0f},
     Cloth::Trousers},
    {HumanBone::LeftLowerLeg,
     BodyShape::Capsule,
     {0.11f, 0.42f, 0.11f},
     {0.0f, -0.205f, 0.0f},
     Cloth::Trousers},
    {HumanBone::LeftFoot, BodyShape::Box, {0.10f, 0.08f, 0.25f}, {0.0f, -0.04f, 0.06f}, Cloth::Shoes},
    {HumanBone::RightUpperLeg,
     BodyShape::Capsule,
     {0.14f, 0.44f, 0.14f},
     {0.0f, -0.21f, 0.0f},
     Cloth::Trousers},
    {HumanBone::RightLowerLeg,
     BodyShape::Capsule,
     {0.11f, 0.42f, 0.11f},
     {0.0f, -0.205f, 0.0f},
     Cloth::Trousers},
    {HumanBone::RightFoot, BodyShape::Box, {0.10f, 0.08f, 0.25f}, {0.0f, -0.04f, 0.06f}, Cloth::Shoes},
};

// A live parent has an engine, which creates the child; a parent without one makes a dormant child
// itself, so build() works the same way on templates.
GameObject& makeChild(GameObject& parent, std::string name) {
    if (Engine* engine = parent.engine()) return engine->createObject(std::move(name), &parent.transform());
    return parent.createDormantChild(std::move(name));
}

Color shade(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

}  // namespace

HumanoidRig::HumanoidRig(const HumanoidRigDef& def)
    : height(def.height),
      skinColor(def.skinColor),
      shirtColor(def.shirtColor),
      trousersColor(def.trousersColor),
      bodyParts(def.bodyParts) {}

void HumanoidRig::applyPose(const Pose& pose) {
    for (int i = 0; i < kHumanBoneCount; ++i) {
        Transform* t = bones_[std::size_t(i)].get();
        // Not built, or this bone's object is gone: the remaining bones are still posed.
        if (!t) continue;
        t->setLocalRotation(restRotation_[std::size_t(i)] * pose.rotation[std::size_t(i)]);
    }
    // Only the hips are moved; the other bones keep their local positions, so limb lengths don't
    // change with the pose.
    if (Transform* hips = bones_[0].get()) hips->setLocalPosition(restPosition_[0] + pose.hipsOffset);
}

void HumanoidRig::resetPose() {
    for (int i = 0; i < kHumanBoneCount; ++i) {
        Transform* t = bones_[std::size_t(i)].get();
        if (!t) continue;
        t->setLocalRotation(restRotation_[std::size_t(i)]);
        // Positions are restored for all bones, not just the hips, which also undoes moves made
        // outside applyPose().
        t->setLocalPosition(restPosition_[std::size_t(i)]);
    }
}

void HumanoidRig::build() {
    if (built()) return;
    // A height of 2.1 gives 1.2, so the hips sit at 0.95 * 1.2 = 1.14; a zero or negative height
    // falls back to the 1.75 m proportions.
    const float scale = height > 0.0f ? height / 1.75f : 1.0f;
    for (const BoneLayout& layout : kBones) {
        // Hips needs its own case because parentBone() returns Hips itself, which has no object
        // yet. For the rest, the parent's entry in bones_ is filled already because kBones lists
        // parents first.
        GameObject& parent =
            layout.bone == HumanBone::Hips ? gameObject() : bone(parentBone(layout.bone))->gameObject();
        GameObject& b = makeChild(parent, humanBoneName(layout.bone));
        b.setLayer(gameObject().layer());
        b.transform().setLocalPosition(layout.offset * scale);
        b.transform().setLocalRotation(glm::quat(1, 0, 0, 0));
        auto i = std::size_t(layout.bone);
        bones_[i] = b.transform();
        restPosition_[i] = layout.offset * scale;
        restRotation_[i] = glm::quat(1, 0, 0, 0);
    }
    if (!bodyParts) return;
    for (const PartLayout& layout : kParts) {
        GameObject& p =
            makeChild(bone(layout.bone)->gameObject(), std::string(humanBoneName(layout.bone)) + "Part");
        p.setLayer(gameObject().layer());
        p.transform().setLocalPosition(layout.centre * scale);
        auto& part = p.addComponent<BodyPart>();
        part.shape = layout.shape;
        part.size = layout.size * scale;
        part.bone = layout.bone;
        switch (layout.cloth) {
            case Cloth::Skin:
                part.color = skinColor;
                break;
            case Cloth::Shirt:
                part.color = shirtColor;
                break;
            case Cloth::Trousers:
                part.color = trousersColor;
                break;
            case Cloth::Shoes:
                // Shoes have no colour setting: the default trousers (0.22, 0.25, 0.32) darken to
                // (0.121, 0.1375, 0.176), alpha unchanged.
                part.color = shade(trousersColor, 0.55f);
                break;
        }
    }
}

void HumanoidRig::onCreate() { build(); }

HumanoidRig& buildHumanoidRig(GameObject& root, const HumanoidRigDef& def) {
    if (HumanoidRig* rig = root.getComponent<HumanoidRig>()) {
        // An existing rig keeps its own settings and def is ignored, even if its bones are only
        // built now.
        rig->build();
        return *rig;
    }
    auto& rig = root.addComponent<HumanoidRig>(def);
    rig.build();  // a dormant root: onCreate comes only when the template is copied
    return rig;
}

void BodyPart::registerType() {
    std::vector<std::pair<std::string, HumanBone>> bones;
    // Taking the names from humanBoneName() keeps the registered names in step with
    // parseHumanBone().
    for (int i = 0; i < kHumanBoneCount; ++i) bones.emplace_back(humanBoneName(HumanBone(i)), HumanBone(i));
    registerEnum<HumanBone>(std::move(bones));
    registerEnum<BodyShape>({{"Box", BodyShape::Box}, {"Capsule", BodyShape::Capsule}});
    registerComponent<BodyPart>("BodyPart")
        .field("shape", &BodyPart::shape)
        .field("size", &BodyPart::size)
        .field("color", &BodyPart::color)
        .field("bone", &BodyPart::bone);
}

// Only the settings are registered. The bone references and rest poses aren't fields; build()
// fills them.
void HumanoidRig::registerType() {
    registerComponent<HumanoidRig>("HumanoidRig")
        .field("height", &HumanoidRig::height)
        .field("skinColor", &HumanoidRig::skinColor)
        .field("shirtColor", &HumanoidRig::shirtColor)
        .field("trousersColor", &HumanoidRig::trousersColor)
        .field("bodyParts", &HumanoidRig::bodyParts);
}

}  // namespace ob
