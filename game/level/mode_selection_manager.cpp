#include "game/level/mode_selection_manager.h"

#include "engine/reflect/registry.h"

std::string ModeSelectionManager::currentMode;

void ModeSelectionManager::MissionMode() { currentMode = kMissionMode; }

void ModeSelectionManager::SurvivalMode() { currentMode = kSurvivalMode; }

void ModeSelectionManager::registerType() {
    ob::registerComponent<ModeSelectionManager>("ModeSelectionManager")
        .operation("MissionMode", &ModeSelectionManager::MissionMode)
        .operation("SurvivalMode", &ModeSelectionManager::SurvivalMode);
}
