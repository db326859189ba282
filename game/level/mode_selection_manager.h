#pragma once
// The game mode: a process-wide text, chosen on the mode-selection screen, never saved.
#include <string>

#include "engine/core/component.h"

class ModeSelectionManager : public ob::Component {
public:
    static constexpr char kMissionMode[] = "MissionMode";
    static constexpr char kSurvivalMode[] = "SurvivalMode";

    /// kMissionMode, kSurvivalMode, or empty until a mode is chosen. Survives scene loads.
    static std::string currentMode;

    /// Sets currentMode to "MissionMode". Bound to the mission-mode button.
    void MissionMode();
    /// Sets currentMode to "SurvivalMode" and starts the wave count again at 1. Bound to the
    /// survival-mode button, which begins a new run at the first entry.
    void SurvivalMode();

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();
};
