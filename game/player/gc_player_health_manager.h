#pragma once
// The health bar: the health fill eases to the player's health, and the damage fill trails it to show
// the damage just taken. The fills are the HUD's "HealthSlider" and "DamageSlider"; the HUD is made
// again on every resume, so they are looked up again whenever the last ones are gone.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "game/level/level_control.h"

class gc_PlayerHealthManager : public ob::Component {
public:
    static ob::Ref<gc_PlayerHealthManager> Instance;
    int currentHealth = 0;
    int maximumHealth = 100;
    /// Seconds.
    float damageLerpDuration = 0.2f;
    ob::Ref<ob::ui::Image> HealthSlider;
    ob::Ref<ob::ui::Image> DamageSlider;
    bool isShowHealthValue = false;

    void onCreate() override;
    void Initialize(int maxHealth, int currHealth);
    void LerpSliders(int newHealth);
    /// Eases the health fill to the health over 3 s (after 0.5 s when `delay`), then the damage fill.
    ob::Routine LerpHealthSlider(bool delay);
    ob::Routine LerpDamageSlider(float fillAmt);
    /// Fades the HUD, the crosshair, the vignette and the touch rig, then tells the game-over marker.
    void DisableUI();
    ob::Routine hideUI(std::vector<ob::Ref<ob::ui::CanvasGroup>> groups);

    static void registerType();

private:
    ob::ui::Image* slider(ob::Ref<ob::ui::Image>& cache, const char* name);
    void writeHealthText();
    ob::Ref<LevelControl> LevelControlInstance;
    LevelControl* LevelControlInstanceHandler();
    // The health fill's value while no HUD is up, so a HUD made later starts where the bar was.
    float healthFill_ = 0.0f;
    float damageFill_ = 0.0f;
};
