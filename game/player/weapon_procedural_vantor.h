#pragma once
// A held weapon's procedural poses: raising and lowering it on a switch (the equip sway) and the reload,
// either a clip of its animation player or a dip and tilt done in code. Every weapon carries one.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/weapon_animation.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/player/weapon_records.h"

struct ProceduralReload {
    AnimationType _ReloadType = AnimationType::Procedural;
    bool currentlyReloading = false;
    glm::vec3 ReloadPositionOffset{-0.075f, -0.1f, -0.1f};
    glm::vec3 ReloadRotationOffset{-45.0f, 0.0f, 0.0f};
    /// Seconds; the procedural reload takes three times this.
    float reloadDuration = 0.75f;
    ob::Ref<ob::WeaponAnimation> weaponAnimation;
    std::string reloadAnimationName = "Reload";
    static void registerType();
};

struct ProceduralEquipSway {
    /// The lowered pose, relative to the rest pose.
    glm::vec3 equipPositionOffset{0.0f, -0.3f, 0.0f};
    glm::vec3 equipRotationOffset{40.0f, 0.0f, 0.0f};
    /// Seconds.
    float equipDuration = 1.0f;
    bool isEquipSway = false;
    ob::Ref<ob::AudioClip> equipSound;
    WeaponSounds* weaponSoundProperties = nullptr;
    glm::vec3 startPos{0.0f}, endPos{0.0f};
    glm::quat startRot{1, 0, 0, 0}, endRot{1, 0, 0, 0};
    static void registerType();
};

class WeaponProceduralVantor : public ob::Component {
public:
    WeaponType weaponType = WeaponType::Shooter;
    ProceduralReload _weaponReload;
    ProceduralEquipSway _equipSway;
    /// While set the weapon's pose is left alone (for tuning poses by hand).
    bool DebugTransform = false;

    void onDisable() override;
    /// Starts the reload routine; the ammunition HUD's isReloading is set while it runs.
    void StartProceduralReloadVantor();
    /// Raises the weapon from its lowered pose to `rest` over equipDuration, with its sound.
    void StartEquipSway(const glm::vec3& restPos, const glm::quat& restRot);
    /// Lowers the weapon from where it is over equipDuration.
    void StartUnequipSway();

    static void registerType();

private:
    ob::Routine reloadRoutine();
    ob::Routine sway(glm::vec3 fromPos, glm::quat fromRot, glm::vec3 toPos, glm::quat toRot);
    int reloadId_ = -1;
};
