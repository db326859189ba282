/*
 * Turns the real time since the last enabling into a whole percentage, then writes it to the label
 * and the bar's fill. The label and the bar are each optional.
 */
#include "game/frontend/loading_handler.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/reflect/registry.h"
#include "engine/ui/image.h"

void LoadingHandler::onEnable() {
    elapsed_ = 0.0;
    LoadingPercentage = 0;
    if (LoadingTxt) LoadingTxt->text = "0%";
}

void LoadingHandler::onUpdate() {
    // Real time: the wait it shows runs while the game is paused too.
    elapsed_ += ob::gameTime().unscaledDeltaTime;
    // A fillSeconds of 0 or less counts as finished, which also avoids a division by zero.
    const double done = fillSeconds > 0.0f ? elapsed_ / fillSeconds : 1.0;
    // The cast drops the fraction: 0.5 s of 0.8 s is about 62.5, shown as 62% with a fill of 0.62.
    // The clamp holds the count at 100 afterwards.
    LoadingPercentage = std::clamp(int(done * 100.0), 0, 100);
    if (LoadingTxt) LoadingTxt->text = "Loading " + std::to_string(LoadingPercentage) + "%";
    if (LoadingBarFG)
        if (auto* image = LoadingBarFG->getComponent<ob::ui::Image>())
            image->fillAmount = float(LoadingPercentage) / 100.0f;
}

void LoadingHandler::registerType() {
    ob::registerComponent<LoadingHandler>("LoadingHandler")
        .field("LoadingBarFG", &LoadingHandler::LoadingBarFG)
        .field("LoadingTxt", &LoadingHandler::LoadingTxt)
        .field("LoadingPercentage", &LoadingHandler::LoadingPercentage)
        .field("fillSeconds", &LoadingHandler::fillSeconds);
}
