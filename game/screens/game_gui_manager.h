#pragma once
// The screen templates of the flow and the sprites of the settings toggles: one shared data asset,
// kept for the whole run.
#include <string>

#include "engine/core/asset_store.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

class GameGUI_Manager : public ob::Asset {
public:
    // Screen templates (each a template root; its instances are named after it plus "(Clone)").
    ob::Ref<ob::GameObject> Complete_GUI;
    ob::Ref<ob::GameObject> GameOver_GUI;
    ob::Ref<ob::GameObject> InfoMessage_GUI;
    ob::Ref<ob::GameObject> Loading_GUI;
    ob::Ref<ob::GameObject> Menu_GUI;
    ob::Ref<ob::GameObject> MissionSelection_GUI;
    ob::Ref<ob::GameObject> MissionObjective_GUI;
    ob::Ref<ob::GameObject> ModeSelection_GUI;
    ob::Ref<ob::GameObject> Pause_GUI;
    ob::Ref<ob::GameObject> Gameplay_GUI;
    ob::Ref<ob::GameObject> GameQuit_GUI;
    ob::Ref<ob::GameObject> FailResponse_GUI;
    ob::Ref<ob::GameObject> CompleteResponse_GUI;
    ob::Ref<ob::GameObject> SurvivalWaveNum_GUI;
    ob::Ref<ob::GameObject> Settings_GUI;
    ob::Ref<ob::GameObject> RateUs_GUI;
    ob::Ref<ob::GameObject> LoadingAd_GUI;
    // Sprite names (UI atlas) of the effects and vibration toggles, and of the graphics-quality toggles.
    std::string SystemSettingsOn;
    std::string SystemSettingsOff;
    std::string GraphicsOn;
    std::string GraphicsOff;

    /// Describes the type's fields to the registry; called from registerGameTypes.
    static void registerType();
};
