#pragma once
// The loading screen's counting bar: a made-up progress that climbs one percent about every two frames
// of real time from the moment the screen is enabled, and stays at 100. It follows no real load.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/text.h"

class LoadingHandler : public ob::Component {
  public:
    /// Real seconds of each of the two alternating waits per percent.
    static constexpr float kStepSeconds = 0.005f;

    /// The bar's foreground; carries a filled Image whose fill amount shows the percentage.
    ob::Ref<ob::GameObject> LoadingBarFG;
    /// Label for the percentage.
    ob::Ref<ob::ui::Text> LoadingTxt;
    /// 0..100.
    int LoadingPercentage = 0;

    /// Restarts the count from 0 ("0%").
    void onEnable() override;
    /// Shows "Loading N%" and the fill N / 100.
    void onUpdate() override;
    /// Stops the count.
    void onDisable() override;

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();

  private:
    ob::Routine LoadingTxts();
    ob::Routine LoadingTxtIndex();
};
