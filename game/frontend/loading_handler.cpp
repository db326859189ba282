#include "game/frontend/loading_handler.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/reflect/registry.h"
#include "engine/ui/image.h"

void LoadingHandler::onEnable() {
    LoadingPercentage = 0;
    if (LoadingTxt) LoadingTxt->text = "0%";
    startRoutine(LoadingTxts());
}

void LoadingHandler::onUpdate() {
    if (LoadingTxt) LoadingTxt->text = "Loading " + std::to_string(LoadingPercentage) + "%";
    if (LoadingBarFG)
        if (auto* image = LoadingBarFG->getComponent<ob::ui::Image>())
            image->fillAmount = float(LoadingPercentage) / 100.0f;
}

void LoadingHandler::onDisable() {
    stopAllRoutines();
}

// The two waits hand over to fresh routines (not nested awaits), so nothing piles up while the screen is
// open.
ob::Routine LoadingHandler::LoadingTxts() {
    co_await ob::realSeconds(kStepSeconds);
    startRoutine(LoadingTxtIndex());
}

ob::Routine LoadingHandler::LoadingTxtIndex() {
    co_await ob::realSeconds(kStepSeconds);
    if (LoadingPercentage < 100) ++LoadingPercentage;
    startRoutine(LoadingTxts());
}

void LoadingHandler::registerType() {
    ob::registerComponent<LoadingHandler>("LoadingHandler")
        .field("LoadingBarFG", &LoadingHandler::LoadingBarFG)
        .field("LoadingTxt", &LoadingHandler::LoadingTxt)
        .field("LoadingPercentage", &LoadingHandler::LoadingPercentage);
}
