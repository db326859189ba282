#include "game/level/mode_selection_manager.h"

#include "engine/reflect/registry.h"
#include "game/level/level_control.h"

std::string ModeSelectionManager::currentMode;

void ModeSelectionManager::MissionMode() { currentMode = kMissionMode; }

void ModeSelectionManager::SurvivalMode() {
    currentMode = kSurvivalMode;
    // The survival button starts a new run from the table's first entry: its waves count from 1 again,
    // not on from where an earlier run in this session stopped.
    LevelControl::currentSurvivalWaveNum = 1;
}

void ModeSelectionManager::registerType() {
    ob::registerComponent<ModeSelectionManager>("ModeSelectionManager")
        .operation("MissionMode", &ModeSelectionManager::MissionMode)
        .operation("SurvivalMode", &ModeSelectionManager::SurvivalMode);
}
