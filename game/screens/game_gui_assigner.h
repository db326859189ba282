#pragma once
// The screen presenter of the gameplay scene: answers each screen-flow channel by closing the screen
// that is up and creating the next from its template, sets the time scale, saves level progress,
// applies the settings toggles and tells the ads manager what to show. Restart and back-to-menu reload
// the scene; the new presenter then shows the HUD or the menu.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/level/level_control.h"
#include "game/screens/game_gui_manager.h"

class GameGUI_Assigner : public ob::Component {
public:
    /// The screen templates and the toggle sprites (scene data).
    ob::Ref<GameGUI_Manager> gameGUI_Manager;
    // The last instance created per screen; for inspection only.
    ob::Ref<ob::GameObject> Complete_InstanceObj;
    ob::Ref<ob::GameObject> GameOver_InstanceObj;
    ob::Ref<ob::GameObject> InfoMessage_InstanceObj;
    ob::Ref<ob::GameObject> Loading_InstanceObj;
    ob::Ref<ob::GameObject> Menu_InstanceObj;
    ob::Ref<ob::GameObject> ModeSelection_InstanceObj;
    ob::Ref<ob::GameObject> MissionSelection_InstanceObj;
    ob::Ref<ob::GameObject> MissionObjective_InstanceObj;
    ob::Ref<ob::GameObject> Pause_InstanceObj;
    ob::Ref<ob::GameObject> Gameplay_InstanceObj;
    ob::Ref<ob::GameObject> Quit_InstanceObj;
    ob::Ref<ob::GameObject> CompleteResponse_InstanceObj;
    ob::Ref<ob::GameObject> FailResponse_InstanceObj;
    ob::Ref<ob::GameObject> Restart_InstanceObj;
    ob::Ref<ob::GameObject> Resume_InstanceObj;
    ob::Ref<ob::GameObject> Settings_InstanceObj;
    ob::Ref<ob::GameObject> RateUs_InstanceObj;

    /// False when the application starts; survives reloads. False: the next scene start shows the menu.
    static bool isLoadMenuFirstTime;

    /// Invokes every enabled presenter's destroyEventObject, in the order they subscribed.
    static void onEventDestroy();
    /// Destroys (at the end of the frame) the active screen named as the one shown last, if any; a copy
    /// already being destroyed is passed over.
    void destroyEventObject();
    /// The active screen instance of that name ("Menu_GUI(Clone)"), passing over one being destroyed.
    static ob::GameObject* liveScreen(std::string_view name);

    void onEnable() override;
    void onDisable() override;
    /// Menu on the application's first start of the scene, the HUD after any later reload.
    void onStart() override;

    // --- listeners, one per channel ---
    void MenuEventListener();
    void ModeSelectionEventListener();
    void MissionSelectionEventListener();
    void LoadingEventListener();
    void ObjectiveEventListener();
    void PlayingEventListener();
    void PauseEventListener();
    void ResumeEventListener();
    void ResponseCompleteEventListener();
    void ResponseFailEventListener();
    /// Complete screen; saves the level's completion.
    void ClearEventListener();
    void FailedEventListener();
    void SurvivalWaveNumEventListener();
    /// HUD, then a reload of the scene.
    void RestartEventListener();
    /// Reload of the scene, which then shows the menu.
    void MenuBtnClickEventListener();
    void QuitEventListener();
    void SettingsEventListener();
    void RateUsEventListener();
    void InfoMsgEventListener();
    /// The stored music volume to "SliderMusic" and the "MenuMusic" audio source.
    void SettingsMusicEventListener();
    /// The stored sound volume to "SliderSound".
    void SettingsSoundEventListener();
    /// Flip the stored "SettingsEffects" / "SettingsVibration" and the toggle's sprite.
    void SettingsEffectsEventListener();
    void SettingsVibrationEventListener();
    /// Redraws the three graphics toggles from the stored choice.
    void SettingsGraphicsEventListener();

    // --- the interstitial sequence ---
    /// Creates the loading-ad overlay (not recorded as the current screen).
    void LoadingAdEventListener();
    /// After 1500 ms of real time: removes the overlay and asks for the interstitial.
    void AfterAdLoading();

    /// Puts the static state back to its process-start value. For tests, which share one process.
    static void resetStaticsForTests();

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();

private:
    std::string eventListenerName;
    ob::Ref<LevelControl> LevelControlInstance;
    LevelControl* LevelControlInstanceHandler();

    static std::vector<ob::Ref<GameGUI_Assigner>>& subscribers();

    /// Closes the current screen, then creates and records `screen`.
    ob::GameObject* show(ob::Ref<ob::GameObject> GameGUI_Manager::*screen, ob::Ref<ob::GameObject>& record);
    /// Creates an instance of the template at the presenter's position and makes it the current screen.
    ob::GameObject* create(ob::Ref<ob::GameObject> GameGUI_Manager::*screen, ob::Ref<ob::GameObject>& record);
    ob::GameObject* instantiateScreen(const ob::GameObject* original);
    void interstitialSequence();
    void reloadScene();
};
