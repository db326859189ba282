#pragma once
// The loading screen's bar: fills from 0 to 100 percent over `fillSeconds` of real time from the moment
// the screen is enabled, and stays at 100. The screen stands for a fixed wait before the level loads
// (the events caller's delay), so the fill is timed to end inside that wait: the bar is seen full.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

class LoadingHandler : public ob::Component {
public:
    /// The bar's foreground; carries a filled Image whose fill amount shows the percentage.
    ob::Ref<ob::GameObject> LoadingBarFG;
    /// Label for the percentage.
    ob::Ref<ob::ui::Text> LoadingTxt;
    /// 0..100.
    int LoadingPercentage = 0;
    /// Real seconds from the enabling to 100 percent (scene data); at most 0 fills at once.
    float fillSeconds = 0.8f;

    /// Restarts the count from 0 ("0%").
    void onEnable() override;
    /// Advances the count by the frame's real time; shows "Loading N%" and the fill N / 100.
    void onUpdate() override;

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();

private:
    double elapsed_ = 0.0;
};
