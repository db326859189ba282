#pragma once
// The ad settings of a scene: the ad unit ids the ads manager reads. Ids left empty in scene data come
// from the platform settings file.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

class AdInitialization : public ob::Component {
public:
    std::string BannerId;
    std::string AdmobRectangleBannerID;
    std::string InterstitialId;
    std::string admobRewardedVideoID;

    /// The most recently created settings component; the ads manager reads the ids through it.
    static ob::Ref<AdInitialization> instance;
    /// False at process start; set by the first settings component created.
    static bool once;

    /// The first one in the process runs the game at normal speed and puts the banner at the top;
    /// every one becomes `instance` and fills its empty ids from the platform settings.
    void onCreate() override;

    /// Puts the static fields back to their process-start values. For tests, which share one process.
    static void resetStaticsForTests();

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();
};
