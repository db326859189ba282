/*
 * Keeps the fixed facts about the humanoid bones in three tables indexed by the HumanBone value:
 * names, left-right partners and parents. The lookups are plain array reads, and parsing searches
 * the same name table that printing uses, so the two agree. The tables must follow the enumerator
 * order.
 */
#include "engine/anim/human_bone.h"

#include <array>

namespace ob {
namespace {

constexpr std::array<const char*, kHumanBoneCount> kNames = {
    "Hips",         "Spine",    "Chest",         "Neck",          "Head",      "LeftUpperArm",
    "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand", "LeftUpperLeg",
    "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot",
};

using B = HumanBone;
constexpr std::array<HumanBone, kHumanBoneCount> kMirror = {
    B::Hips,          B::Spine,     B::Chest,        B::Neck,         B::Head,     B::RightUpperArm,
    B::RightLowerArm, B::RightHand, B::LeftUpperArm, B::LeftLowerArm, B::LeftHand, B::RightUpperLeg,
    B::RightLowerLeg, B::RightFoot, B::LeftUpperLeg, B::LeftLowerLeg, B::LeftFoot,
};
// Hips is its own parent, so a walk up the chain must stop there: LeftHand, LeftLowerArm,
// LeftUpperArm, Chest, Spine, Hips.
constexpr std::array<HumanBone, kHumanBoneCount> kParent = {
    B::Hips,         B::Hips,         B::Spine, B::Chest,         B::Neck,          B::Chest,
    B::LeftUpperArm, B::LeftLowerArm, B::Chest, B::RightUpperArm, B::RightLowerArm, B::Hips,
    B::LeftUpperLeg, B::LeftLowerLeg, B::Hips,  B::RightUpperLeg, B::RightLowerLeg,
};

}  // namespace

const char* humanBoneName(HumanBone bone) {
    auto i = std::size_t(bone);
    return i < kNames.size() ? kNames[i] : "?";
}

bool parseHumanBone(std::string_view name, HumanBone& out) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (name == kNames[i]) {
            out = HumanBone(i);
            return true;
        }
    }
    // out keeps its earlier value when nothing matches.
    return false;
}

HumanBone mirrorBone(HumanBone bone) { return kMirror[std::size_t(bone)]; }
HumanBone parentBone(HumanBone bone) { return kParent[std::size_t(bone)]; }

}  // namespace ob
