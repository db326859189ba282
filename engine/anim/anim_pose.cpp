/*
 * Sums weighted bone rotations as plain four-component vectors, turns the sums back into unit
 * quaternions, and lays one finished pose over another by bone mask. An accumulator must be
 * cleared before each new blend, since the add calls only ever add to it; resolving reads the sums
 * without changing them.
 */
#include "engine/anim/anim_pose.h"

namespace ob {

void PoseAccumulator::clear() {
    rot_.fill(glm::vec4(0.0f));
    weight_.fill(0.0f);
    hips_ = glm::vec3(0.0f);
    hipsWeight_ = 0.0f;
    root_ = RootMotion{};
}

void PoseAccumulator::addRotation(HumanBone bone, const glm::quat& q, float weight) {
    auto i = std::size_t(bone);
    glm::vec4 v(q.x, q.y, q.z, q.w);
    // Compare with what is summed so far (or with identity for the first), so q and −q add up alike.
    glm::vec4 ref = weight_[i] > 0.0f ? rot_[i] : glm::vec4(0, 0, 0, 1);
    if (glm::dot(ref, v) < 0.0f) v = -v;
    rot_[i] += v * weight;
    weight_[i] += weight;
}

void PoseAccumulator::addHipsOffset(const glm::vec3& offset, float weight) {
    hips_ += offset * weight;
    hipsWeight_ += weight;
}

// Not divided by a total weight anywhere here, unlike the hips: weights that add up to 0.5 give
// half the motion.
void PoseAccumulator::addRoot(const RootMotion& m, float weight) {
    root_.delta += m.delta * weight;
    root_.yawDeg += m.yawDeg * weight;
}

void PoseAccumulator::resolve(Pose& out) const {
    for (int i = 0; i < kHumanBoneCount; ++i) {
        const glm::vec4& v = rot_[i];
        // Only direction matters, so the weights need not add up to 1. Opposing rotations can
        // cancel to almost nothing; identity then avoids dividing by zero.
        float len2 = glm::dot(v, v);
        out.rotation[i] =
            len2 > 1e-12f ? glm::quat(v.w, v.x, v.y, v.z) / std::sqrt(len2) : glm::quat(1, 0, 0, 0);
    }
    out.hipsOffset = hipsWeight_ > 0.0f ? hips_ / hipsWeight_ : glm::vec3(0.0f);
}

void blendPose(Pose& base, const Pose& layer, float weight, uint32_t mask) {
    if (weight <= 0.0f) return;
    if (weight > 1.0f) weight = 1.0f;
    for (int i = 0; i < kHumanBoneCount; ++i)
        if (mask & (1u << i)) base.rotation[i] = glm::slerp(base.rotation[i], layer.rotation[i], weight);
    // Bit 0 also decides whether the hips offset is blended.
    if (mask & 1u) base.hipsOffset = glm::mix(base.hipsOffset, layer.hipsOffset, weight);
}

}  // namespace ob
