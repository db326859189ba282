#pragma once
// On the in-level HUD: hands the new HUD's widgets to the level controller 100 ms after the HUD
// appears (every resume and restart makes a fresh HUD), and has it draw their first values.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "game/level/level_control.h"

class GameplayGUI_Assigner : public ob::Component {
public:
    ob::Ref<ob::GameObject> autoFireOnBtn;
    ob::Ref<ob::GameObject> autoFireOffBtn;
    ob::Ref<ob::GameObject> weapon_HUD_gui;
    std::vector<ob::Ref<ob::GameObject>> damageHitIndicators;
    ob::Ref<ob::ui::RichText> enemiesRemainingTxt;
    ob::Ref<ob::ui::RichText> playerHealthTxt;
    ob::Ref<ob::ui::RichText> playerWeaponAmmoTxt;
    ob::Ref<ob::ui::RichText> throwablesAmmoTxt;
    ob::Ref<ob::ui::RichText> healthKitsTxt;

    /// Starts the 100 ms binding; in the desktop editor build also hides the touch fire controls.
    void onEnable() override;
    /// Forwards to the level controller's weapon icon update. Bound in scene data.
    void changeNextWeaponHUD_gui();

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();

private:
    ob::Ref<LevelControl> LevelControlInstance;
    LevelControl* LevelControlInstanceHandler();
    void bindTo(LevelControl& control);
    friend struct HudBinding;
};

/// Marks the object that carries it; nothing more.
class Gameplay_EventsCaller : public ob::Component {
public:
    static void registerType();
};

/// On an animated banner's plain text label: each keyframe call moves the text on.
class AnimationEvent : public ob::Component {
public:
    void onStart() override;
    /// Mission mode cycles "Well Done!", "Mission Complete!", empty; otherwise "WAVE <n>".
    void WellDoneStart();

    static void registerType();

private:
    ob::Ref<ob::ui::Text> message;
};

/// On an object with an animation controller: a keyframe call sets its "IsOtherAnim" flag.
class AnimationsEventManager : public ob::Component {
public:
    /// Sets the bool parameter "IsOtherAnim" of the object's Animator to true; no Animator: nothing.
    void eventAnimTrigger();

    static void registerType();
};
