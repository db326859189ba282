/*
 * Registers the screen templates and the toggle sprite names as the fields of one asset type, so
 * that data can address each of them by a string.
 */
#include "game/screens/game_gui_manager.h"

#include "engine/reflect/registry.h"

void GameGUI_Manager::registerType() {
    using M = GameGUI_Manager;
    // The strings are independent of the member names: renaming a member leaves its key as it was,
    // while changing a string changes the name the registry knows the field by, so data written
    // with the old key must change with it.
    ob::registerAsset<M>("GameGUI_Manager")
        .field("Complete_GUI", &M::Complete_GUI)
        .field("GameOver_GUI", &M::GameOver_GUI)
        .field("InfoMessage_GUI", &M::InfoMessage_GUI)
        .field("Loading_GUI", &M::Loading_GUI)
        .field("Menu_GUI", &M::Menu_GUI)
        .field("MissionSelection_GUI", &M::MissionSelection_GUI)
        .field("MissionObjective_GUI", &M::MissionObjective_GUI)
        .field("ModeSelection_GUI", &M::ModeSelection_GUI)
        .field("Pause_GUI", &M::Pause_GUI)
        .field("Gameplay_GUI", &M::Gameplay_GUI)
        .field("GameQuit_GUI", &M::GameQuit_GUI)
        .field("FailResponse_GUI", &M::FailResponse_GUI)
        .field("CompleteResponse_GUI", &M::CompleteResponse_GUI)
        .field("SurvivalWaveNum_GUI", &M::SurvivalWaveNum_GUI)
        .field("Settings_GUI", &M::Settings_GUI)
        .field("RateUs_GUI", &M::RateUs_GUI)
        .field("LoadingAd_GUI", &M::LoadingAd_GUI)
        .field("SystemSettingsOn", &M::SystemSettingsOn)
        .field("SystemSettingsOff", &M::SystemSettingsOff)
        .field("GraphicsOn", &M::GraphicsOn)
        .field("GraphicsOff", &M::GraphicsOff);
}
