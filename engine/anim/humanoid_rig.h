#pragma once
// The humanoid rig: a skeleton of bone objects under the character's root object, with the parts of a
// segmented low-poly body hanging on the bones (a BodyPart on a child object of each bone, for the
// renderer to draw and for the ragdoll to take as its pieces).
//
// Layout in the rest pose (metres for a height of 1.75; the root object stands at the feet, facing +Z):
//   root ─ Hips ─ Spine ─ Chest ─ Neck ─ Head
//                          ├─ LeftUpperArm ─ LeftLowerArm ─ LeftHand     (left is −X)
//                          └─ RightUpperArm ─ RightLowerArm ─ RightHand
//             ├─ LeftUpperLeg ─ LeftLowerLeg ─ LeftFoot
//             └─ RightUpperLeg ─ RightLowerLeg ─ RightFoot
// Every bone's rest rotation is identity: arms and legs hang along −Y, so a clip's pitch of −90 on an
// upper arm holds the arm straight forward.
#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/anim_pose.h"
#include "engine/anim/human_bone.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/reflect/color.h"

namespace ob {

enum class BodyShape { Box, Capsule };

/// One piece of the segmented body, drawn centred on its object. A box is `size` (full extents, metres)
/// along the object's axes; a capsule has diameter size.x and total height size.y along its local Y.
class BodyPart : public Component {
public:
    BodyShape shape = BodyShape::Box;
    glm::vec3 size{0.1f};
    Color color;
    HumanBone bone = HumanBone::Hips;  ///< the bone it hangs on

    static void registerType();
};

/// Settings of a built rig. [Limit: height > 0] [Units: metres]
struct HumanoidRigDef {
    float height = 1.75f;
    Color skinColor{0.46f, 0.56f, 0.40f, 1.0f};
    Color shirtColor{0.42f, 0.20f, 0.16f, 1.0f};
    Color trousersColor{0.22f, 0.25f, 0.32f, 1.0f};
    bool bodyParts = true;  ///< hang the low-poly body on the bones
};

/// The bones of a character, by role, with their rest poses. Sits on the character's root object.
/// When it is created on an object without bones (a scene or template that only names the component),
/// it builds the skeleton and body from its own settings.
class HumanoidRig : public Component {
public:
    HumanoidRig() = default;
    explicit HumanoidRig(const HumanoidRigDef& def);

    // Settings used when the rig builds itself (see HumanoidRigDef).
    float height = 1.75f;
    Color skinColor = HumanoidRigDef{}.skinColor;
    Color shirtColor = HumanoidRigDef{}.shirtColor;
    Color trousersColor = HumanoidRigDef{}.trousersColor;
    bool bodyParts = true;

    /// The bone's transform, or nullptr (not built, or the bone object was destroyed).
    Transform* bone(HumanBone b) const { return bones_[std::size_t(b)].get(); }
    bool built() const { return bool(bones_[0]); }
    /// Writes a pose: each bone's local rotation := rest · pose, the hips' position := rest + offset.
    void applyPose(const Pose& pose);
    /// Puts every bone back in its rest pose.
    void resetPose();

    /// Builds bones (and body parts) under this component's object; does nothing once built.
    void build();
    void onCreate() override;
    static void registerType();

private:
    std::array<Ref<Transform>, kHumanBoneCount> bones_;
    std::array<glm::vec3, kHumanBoneCount> restPosition_{};
    std::array<glm::quat, kHumanBoneCount> restRotation_{};
};

/// Builds the humanoid skeleton (and, unless def.bodyParts is off, the low-poly body) under `root`,
/// which may be live or a dormant template. Returns the rig component added to `root` (or the one it
/// already had, unchanged when already built).
HumanoidRig& buildHumanoidRig(GameObject& root, const HumanoidRigDef& def = {});

}  // namespace ob
