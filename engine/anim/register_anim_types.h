#pragma once

namespace ob {

/// Registers the animation components (Animator, HumanoidRig, BodyPart, WeaponAnimation), their assets
/// and enumerations for scene data. Idempotent.
void registerAnimTypes();

}  // namespace ob
