#pragma once
// The ammunition HUD: the loaded and spare counts of the weapon that is out, the reload rule, and the
// flags that say the player is reloading, switching or throwing. Lives with the player; the HUD widgets
// it writes are found again whenever a new HUD is made.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/level/level_control.h"

class WeaponShooter;
struct Shoot;

class gc_AmmoManager : public ob::Component {
public:
    static ob::Ref<gc_AmmoManager> Instance;
    ob::Ref<ob::ui::Image> currentWeaponImage;
    ob::Ref<ob::ui::Graphic> currentWeaponCurrentAmmoText;
    ob::Ref<ob::ui::Graphic> currentWeaponTotalAmmoText;
    ob::Ref<ob::ui::CanvasGroup> WeaponHUD;
    ob::Ref<ob::Transform> _currentWeapon;
    int currentWeaponCurrentAmmo = 0;
    int currentWeaponCapacity = 0;
    int currentWeaponTotalAmmo = 0;
    bool isReloading = false;
    bool isEquipping = false;
    bool isThrowing = false;

    void onCreate() override;
    void onUpdate() override;

    /// The `Shoot` record of the firearm that is out; nullptr for a melee weapon or none.
    Shoot* currentWeaponShooterProperties();
    /// A weapon comes out: its counts, its icon (a UI atlas sprite name) and the weapon number.
    void Initialize(ob::Transform* weapon, const std::string& icon);
    void SetAmmoUI();
    /// One round fewer (none while infinite ammunition is on); the rounds left, 0 when it was empty.
    int ReduceAmmo();
    /// Spare rounds for the firearm that is out (an ammunition pick-up); nothing for a melee weapon.
    void AddSpareAmmo(int rounds);
    /// The reload rule: fills the magazine from the spare rounds; returns the new loaded count.
    int GetCurrentAmmo();
    int ReloadAmmo();
    void ReloadCurrentWeapon();

    static void registerType();

private:
    WeaponShooter* shooter();
    void findWidgets();
    void setTextAlpha(float alpha);
    ob::Ref<WeaponShooter> currentShooter_;
    ob::Ref<ob::ui::RichText> shownOn_;  // the HUD label the counts were last written to
    ob::Ref<LevelControl> LevelControlInstance;
    LevelControl* LevelControlInstanceHandler();
};
