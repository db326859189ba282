/*
 * Each enabling starts a routine that waits out the gaps between the listed times and invokes the
 * response once per entry.
 */
#include "game/screens/banner_keyframes.h"

#include "engine/reflect/registry.h"

void BannerKeyframes::onEnable() { startRoutine(play()); }

ob::Routine BannerKeyframes::play() {
    float at = 0.0f;
    for (float t : times) {
        if (t > at) co_await ob::realSeconds(t - at);
        // Times 1, 3, 3 wait 1, 2 and 0 seconds.
        at = t > at ? t : at;
        onKeyframe.invoke();
    }
}

void BannerKeyframes::registerType() {
    ob::registerComponent<BannerKeyframes>("BannerKeyframes")
        .field("times", &BannerKeyframes::times)
        .field("onKeyframe", &BannerKeyframes::onKeyframe);
}
