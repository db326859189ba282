#pragma once
// The bar over a zombie: a child of the zombie with a slider below it and a canvas group on its own
// object. It follows each hit over lerpDuration, faces the player's view and goes when health runs out.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/slider.h"

struct ZedraZombieHealth;

class Healthbar : public ob::Component {
public:
    float lerpDuration = 0.2f;  ///< seconds a hit takes to show
    ob::Ref<ob::ui::Slider> healthSlider;
    /// The health record of the zombie above the bar; a record lives as long as its state manager, so
    /// it is read only while `zombie_` is alive.
    ZedraZombieHealth* health = nullptr;
    ob::Ref<ob::GameObject> mainCamera;

    /// Finds the zombie, the slider and the camera; registers itself as the zombie's health bar.
    void onStart() override;
    /// Turns the bar to the camera.
    void onUpdate() override;
    /// Shows the bar and moves the slider toward the zombie's health; the bar goes once health is out.
    ob::Routine LerpSlider();
    /// Fades the bar out over 0.15 s.
    ob::Routine HideHealthBar();

    static void registerType();

private:
    ZedraZombieHealth* liveHealth() const;
    ob::Ref<ob::Component> zombie_;
};
