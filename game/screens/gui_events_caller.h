#pragma once
// What the screens' buttons, sliders and animations call: each operation raises a screen-flow channel,
// some after a write (a setting, the level number) or a real-time wait. Also sets up the settings
// screen when it appears, keeps the complete screen's next-level label current, and quits the game.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/events/game_events_manager.h"
#include "game/screens/game_gui_manager.h"

namespace ob::ui {
class Slider;
}

class GUI_EventsCaller : public ob::Component {
public:
    /// On a mission-complete or mission-failed banner: advance the flow by itself once shown.
    bool isCallAfterLoadingRaiser = false;
    /// Milliseconds of real time waited by AfterLoadingRaiser and the delayed complete raise. >= 0.
    int delayAfterLoadingRaiser = 0;
    /// Only its four toggle sprites are used here.
    ob::Ref<GameGUI_Manager> gameGUI_Manager;

    /// Banners start their advance; the settings screen reads its stored values into its widgets.
    void onEnable() override;
    /// The complete screen's label shows the stored levels cleared plus 1.
    void onUpdate() override;

    // --- plain raisers: one channel each ---
    void PauseEventRaiser();
    void FailedEventRaiser();
    void MenuEventRaiser();
    void InfoMsgEventRaiser();
    void LoadingEventRaiser();
    void MenuBtnClickEventRaiser();
    void MissionSelectionEventRaiser();
    void ModeSelectionEventRaiser();
    void ObjectiveEventRaiser();
    void PlayingEventRaiser();
    void QuitEventRaiser();
    void SurvivalNextWaveRaiser();
    void ResumeEventRaiser();
    void SettingsEventRaiser();
    void RateUsEventRaiser();
    void ButtonClickSoundEventRaiser();
    void SettingsEffectsEventRaiser();
    void SettingsVibrationEventRaiser();

    // --- raisers with a further step ---
    /// Raises Clear; from level 10 on also MoreLevelsComingSoon.
    void ClearEventRaiser();
    /// Raises ResponseFail, then playSound.
    void ResponseFailEventRaiser();
    /// Raises ResponseComplete and playSound after delayAfterLoadingRaiser ms; returns at once.
    void ResponseCompleteEventRaiser();
    /// Raises Restart, then 500 ms later Objective (mission mode) or SurvivalWaveNum (otherwise).
    void RestartEventRaiser();
    /// The survival wave screen's play button. Right after a restart the scene already holds the wave:
    /// raises Playing. After a wave advanced in this scene the next wave is entered like a level:
    /// RestartEventRaiser (the reload, then the wave screen again).
    void SurvivalFightEventRaiser();
    /// Next level number, then Restart.
    void NextEventRaiser();
    /// Stores the slider's value (0..1) under "SettingsMusic" / "SettingsSound" and raises the channel.
    void SettingsMusicEventRaiser(ob::ui::Slider* slider);
    void SettingsSoundEventRaiser(ob::ui::Slider* slider);
    /// Stores "High", "Medium" or "Low" under "SettingsGraphics" and raises SettingsGraphics.
    void SettingsGraphicsEventRaiser(std::string name);
    /// Close of the settings screen: back to the menu, the pause screen or the game-over screen.
    void settingsCrossBtnEventRaiser();
    /// Sets the level number to play (1-based); raises nothing.
    void LevelToBeLoad(int lvlNum);
    /// Leaves the application (through the Android runtime on API level 28 and below).
    void QuitYesBtnClick();

    // --- real-time routines: each returns at once and raises later on the main thread ---
    /// After delayAfterLoadingRaiser ms, calls the raiser of that name (a fixed list); others do nothing.
    void AfterLoadingRaiser(std::string name);
    /// After 500 ms: raises Objective, then stops time.
    void AfterNextRaiser();
    /// After 500 ms: raises SurvivalWaveNum.
    void AfterSurvivalModeRaiser();

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();

private:
    ob::Ref<GameEventsManager> GameEventsManagerInstance;
    GameEventsManager* GameEventsManagerInstanceHandler();

    void DelayCompleteResponseRaise();
    void setUpSettingsScreen();
};
