#pragma once
// A humanoid pose: one local rotation per bone (relative to the bone's rest rotation) and an offset of
// the hips from their rest position. Clips sample into a PoseAccumulator with a weight; the accumulator
// then gives the normalised blend.
#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/human_bone.h"

namespace ob {

struct Pose {
    std::array<glm::quat, kHumanBoneCount> rotation;
    glm::vec3 hipsOffset{0.0f};  ///< metres, in the hips' parent space (the rig's root)

    Pose() { rotation.fill(glm::quat(1, 0, 0, 0)); }
};

/// Root displacement of a clip over a time span, in the rig root's own axes (x right, z forward).
struct RootMotion {
    glm::vec3 delta{0.0f};  ///< metres
    float yawDeg = 0.0f;    ///< positive turns right
};

/// The same rotation seen in a mirror across the body's centre plane (x = 0): yaw and roll change sign.
inline glm::quat mirrorRotation(const glm::quat& q) { return {q.w, q.x, -q.y, -q.z}; }

/// Sums of weighted rotations and offsets. A clip adds every bone (rest for bones it has no keys for), so
/// the weights of a blend apply alike to every bone.
class PoseAccumulator {
public:
    PoseAccumulator() { clear(); }
    void clear();
    /// Adds a bone rotation with a weight (> 0). Rotations are kept on one hemisphere before summing.
    void addRotation(HumanBone bone, const glm::quat& q, float weight);
    void addHipsOffset(const glm::vec3& offset, float weight);
    void addRoot(const RootMotion& m, float weight);
    /// Normalised result. Bones (and hips) that got no weight read as rest (identity, zero offset).
    void resolve(Pose& out) const;
    const RootMotion& root() const { return root_; }

private:
    std::array<glm::vec4, kHumanBoneCount> rot_;  // x, y, z, w sums
    std::array<float, kHumanBoneCount> weight_;
    glm::vec3 hips_{0.0f};
    float hipsWeight_ = 0.0f;
    RootMotion root_;
};

/// b toward `layer` by `weight` (0..1) on the bones whose bit is set in `mask`.
void blendPose(Pose& base, const Pose& layer, float weight, uint32_t mask);

}  // namespace ob
