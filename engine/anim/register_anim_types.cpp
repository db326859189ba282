#include "engine/anim/register_anim_types.h"

#include "engine/anim/animator.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/anim/weapon_animation.h"

namespace ob {

void registerAnimTypes() {
    std::vector<std::pair<std::string, HumanBone>> bones;
    for (int i = 0; i < kHumanBoneCount; ++i) bones.emplace_back(humanBoneName(HumanBone(i)), HumanBone(i));
    registerEnum<HumanBone>(std::move(bones));
    registerEnum<WrapMode>(
        {{"Once", WrapMode::Once}, {"Loop", WrapMode::Loop}, {"ClampForever", WrapMode::ClampForever}});
    registerEnum<QueueMode>({{"CompleteOthers", QueueMode::CompleteOthers}, {"PlayNow", QueueMode::PlayNow}});
    registerAsset<AnimClip>("AnimClip");
    Animator::registerType();
    HumanoidRig::registerType();
    BodyPart::registerType();
    WeaponAnimation::registerType();
}

}  // namespace ob
