#pragma once
// The player's weapon list: exactly one weapon is out; buttons, the d-pad axis and the wheel switch to
// the next or previous one, lowering the old weapon before raising the new.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "game/player/weapon_records.h"

struct WeaponClassification {
    ob::Ref<ob::Transform> WeaponObject;
    ::WeaponType WeaponType = ::WeaponType::Shooter;
    /// Spare rounds at start.
    int Ammo = 100;
    /// Magazine size.
    int Capacity = 15;
    /// Loaded at start; 0 means a full magazine.
    int CurrentAmmo = 0;
    std::string WeaponName;
    /// UI atlas sprite name.
    std::string UIIcon;
    int Weapon_ID = 0;
    glm::vec3 WeaponPosition{0.0f};
    glm::vec3 WeaponRotation{0.0f};
    glm::vec3 WeaponScale{1.0f};
    glm::vec3 originalWeaponPosition{0.0f};
    glm::vec3 originalWeaponRotation{0.0f};
    glm::vec3 originalWeaponScale{1.0f};
    bool hasSetPositions = false;
    static void registerType();
};

class WeaponHandler : public ob::Component {
public:
    std::vector<WeaponClassification> Weapons;
    int currentWeapon_ID = 0;
    int nextWeapon_ID = 0;
    float scrollWheelInput = 0.0f;
    /// The weapon out at the start: the level's recommended one when LevelControl::weaponNumber names
    /// one in the list, else the first.
    int startWeapon = 0;

    /// Numbers the weapons, fills their counts and brings the first one out.
    void onStart() override;
    void onUpdate() override;
    void TryEquipNextWeapon();
    void TryEquipPreviousWeapon();
    ob::Routine EquipWeaponCoroutine(int from_Weapon_ID, int to_Weapon_ID);
    /// The weapon that is out, or -1.
    int outWeapon() const;

    static void registerType();

private:
    void place(WeaponClassification& w);
    bool switching_ = false;
};
