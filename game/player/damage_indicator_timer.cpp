/*
 * Activation starts a routine that waits showTime seconds and then deactivates the object, so a
 * later activation starts the wait again from zero.
 */
#include "game/player/damage_indicator_timer.h"

#include "engine/core/game_object.h"
#include "engine/reflect/registry.h"

void DamageIndicatorTimer::onEnable() { startRoutine(hideLater()); }

ob::Routine DamageIndicatorTimer::hideLater() {
    co_await ob::seconds(showTime);
    gameObject().setActive(false);
}

void DamageIndicatorTimer::registerType() {
    ob::registerComponent<DamageIndicatorTimer>("DamageIndicatorTimer")
        .field("showTime", &DamageIndicatorTimer::showTime);
}
