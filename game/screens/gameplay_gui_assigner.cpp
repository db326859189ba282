/*
 * Connects a freshly enabled HUD to the level controller and drives the small keyframe-called
 * components of the in-level screens. Enabling the HUD starts a detached task, which waits, looks
 * the controller up and copies the widget references into it, then lets the controller refresh
 * itself from them. The banner and animation components stand apart from that path: they act only
 * on their own object, though the banner also reads the static mode and wave number.
 */
#include "game/screens/gameplay_gui_assigner.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/async_task.h"
#include "engine/core/log.h"
#include "engine/reflect/registry.h"
#include "game/events/lazy_instance.h"
#include "game/level/mode_selection_manager.h"

namespace {

// The level controller keeps the old HUD's widgets this long; writes meanwhile reach no visible widget.
constexpr int kBindDelayMs = 100;

}  // namespace

// The header names this struct a friend, which is what lets the task call the HUD's private
// controller lookup and bindTo.
struct HudBinding {
    // Runs to its end even when the HUD has been replaced meanwhile: the newest HUD binds last.
    static ob::Task run(ob::Ref<GameplayGUI_Assigner> hud) {
        co_await ob::delayMs(kBindDelayMs);
        // The HUD can be gone by the end of the wait, so the reference is tested before anything
        // is read through it.
        if (!hud) co_return;
        LevelControl* control = hud->LevelControlInstanceHandler();
        if (!control) {
            ob::log::warning("GameplayGUI_Assigner: no LevelControl to hand the HUD to");
            co_return;
        }
        hud->bindTo(*control);
    }
};

LevelControl* GameplayGUI_Assigner::LevelControlInstanceHandler() {
    return lazyInstance(LevelControlInstance, &LevelControl::LevelControlInstance);
}

void GameplayGUI_Assigner::onEnable() {
    // The task gets a Ref instead of the bare this pointer, because it outlives this call and must
    // be able to tell whether the HUD still exists.
    HudBinding::run(ob::Ref<GameplayGUI_Assigner>(this));
    // The touch fire controls are hidden only inside the Windows editor, which this game has not.
}

void GameplayGUI_Assigner::bindTo(LevelControl& control) {
    control.autoFireOnBtn = autoFireOnBtn;
    control.autoFireOffBtn = autoFireOffBtn;
    control.weapon_HUD_gui = weapon_HUD_gui;
    // Entries only: the controller's array is scene data and must be at least as long as ours.
    if (control.damageHitIndicators.size() < damageHitIndicators.size()) {
        ob::log::warning("GameplayGUI_Assigner: LevelControl has ", control.damageHitIndicators.size(),
                         " damage indicators, the HUD ", damageHitIndicators.size(),
                         "; the rest are not bound");
    }
    // Bounded by both sizes. With 4 indicators here and 3 in the controller, entries 0 to 2 are
    // bound and the warning is logged; with 6 in the controller, its entries 4 and 5 keep what
    // they held.
    for (std::size_t i = 0; i < damageHitIndicators.size() && i < control.damageHitIndicators.size(); ++i)
        control.damageHitIndicators[i] = damageHitIndicators[i];
    control.enemiesRemainingTxt = enemiesRemainingTxt;
    control.playerHealthTxt = playerHealthTxt;
    control.playerWeaponAmmoTxt = playerWeaponAmmoTxt;
    control.throwablesAmmoTxt = throwablesAmmoTxt;
    control.healthKitsTxt = healthKitsTxt;
    // Must stay last: it works on the references assigned above, and would otherwise meet those of
    // the previous HUD.
    control.delayStartUpReferences();
}

void GameplayGUI_Assigner::changeNextWeaponHUD_gui() {
    if (LevelControl* control = LevelControlInstanceHandler()) control->changeNextWeaponHUD_gui();
}

void GameplayGUI_Assigner::registerType() {
    using H = GameplayGUI_Assigner;
    ob::registerComponent<H>("GameplayGUI_Assigner")
        .field("autoFireOnBtn", &H::autoFireOnBtn)
        .field("autoFireOffBtn", &H::autoFireOffBtn)
        .field("weapon_HUD_gui", &H::weapon_HUD_gui)
        .field("damageHitIndicators", &H::damageHitIndicators)
        .field("enemiesRemainingTxt", &H::enemiesRemainingTxt)
        .field("playerHealthTxt", &H::playerHealthTxt)
        .field("playerWeaponAmmoTxt", &H::playerWeaponAmmoTxt)
        .field("throwablesAmmoTxt", &H::throwablesAmmoTxt)
        .field("healthKitsTxt", &H::healthKitsTxt)
        .operation("changeNextWeaponHUD_gui", &H::changeNextWeaponHUD_gui);
}

void Gameplay_EventsCaller::registerType() {
    ob::registerComponent<Gameplay_EventsCaller>("Gameplay_EventsCaller");
}

void AnimationEvent::onStart() { message = gameObject().getComponent<ob::ui::Text>(); }

void AnimationEvent::WellDoneStart() {
    // A keyframe can call this before onStart has filled the label, so the lookup is repeated
    // while the reference is empty.
    if (!message) message = gameObject().getComponent<ob::ui::Text>();
    ob::ui::Text* label = message.get();
    if (!label) return;
    // The label's own text is the state of the cycle. Any text other than the two messages,
    // including the empty one, leads to "Well Done!", so three calls from empty bring it back to
    // empty.
    if (ModeSelectionManager::currentMode == ModeSelectionManager::kMissionMode) {
        if (label->text == "Well Done!")
            label->text = "Mission Complete!";
        else if (label->text == "Mission Complete!")
            label->text = "";
        else
            label->text = "Well Done!";
    } else {
        // The number is read at each call, so with wave 3 current the label becomes "WAVE 3"
        // whatever it said before.
        label->text = "WAVE " + std::to_string(LevelControl::currentSurvivalWaveNum);
    }
}

void AnimationEvent::registerType() {
    ob::registerComponent<AnimationEvent>("AnimationEvent")
        .operation("WellDoneStart", &AnimationEvent::WellDoneStart);
}

void AnimationsEventManager::eventAnimTrigger() {
    // The flag is only ever set here; leaving that state is up to the animation controller or
    // other code.
    if (auto* animator = gameObject().getComponent<ob::Animator>()) animator->setBool("IsOtherAnim", true);
}

void AnimationsEventManager::registerType() {
    ob::registerComponent<AnimationsEventManager>("AnimationsEventManager")
        .operation("eventAnimTrigger", &AnimationsEventManager::eventAnimTrigger);
}
