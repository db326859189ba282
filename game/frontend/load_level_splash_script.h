#pragma once
// The boot scene's component: seeds the first-run settings whenever it is enabled and, in the splash
// variant, loads the gameplay scene by itself 2 s after the scene starts, showing the load's progress.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/slider.h"

class LoadLevel_splashScript : public ob::Component {
public:
    /// Seconds of scaled time between the first frame and the start of the load (splash only).
    static constexpr float kSplashSeconds = 2.0f;

    /// Optional progress bar, value 0..1.
    ob::Ref<ob::ui::Slider> slider;
    /// The running asynchronous load, once started.
    std::shared_ptr<ob::AsyncOperation> asyncOpr;
    /// True for the splash front door; false when the privacy prompt loads the game instead.
    bool is_splash = false;

    /// Resets the bar and seeds "SettingsSound", "SettingsMusic" (1.0) and "TotalLevelsCleared" (1) when
    /// missing.
    void onEnable() override;
    /// Splash only: schedules start_loading kSplashSeconds later.
    void onStart() override;
    /// Starts loading the gameplay scene, following its progress on the bar.
    void start_loading();

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();

private:
    ob::Routine load_level();
};
