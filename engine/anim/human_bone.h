#pragma once
// The bones of the humanoid rig, by role. Clips, the controller and game code name bones this way.
#include <cstdint>
#include <string_view>

namespace ob {

enum class HumanBone : uint8_t {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
};

inline constexpr int kHumanBoneCount = 17;

/// "Hips", "LeftUpperArm", ...: the enumerator's name, as data writes it.
const char* humanBoneName(HumanBone bone);
/// Parses a bone name (exact, as humanBoneName prints it); false for anything else.
bool parseHumanBone(std::string_view name, HumanBone& out);
/// The bone on the other side (LeftHand ↔ RightHand); centre bones map to themselves.
HumanBone mirrorBone(HumanBone bone);
/// The bone this one hangs from; Hips (the top) returns itself.
HumanBone parentBone(HumanBone bone);

}  // namespace ob
