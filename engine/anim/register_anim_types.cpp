/*
 * Registers the animation types with the reflection registry, one registerType() call each, behind
 * a firstTime() check so that a repeated call returns at once.
 */
#include "engine/anim/register_anim_types.h"

#include "engine/anim/anim_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/anim/weapon_animation.h"
#include "engine/reflect/registry.h"

namespace ob {

void registerAnimTypes() {
    if (!Registry::instance().firstTime("anim")) return;
    AnimClip::registerType();
    Animator::registerType();
    HumanoidRig::registerType();
    BodyPart::registerType();
    WeaponAnimation::registerType();
}

}  // namespace ob
