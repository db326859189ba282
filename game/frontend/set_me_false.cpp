/*
 * Each enabling starts a routine that waits in real time and then deactivates the object, which
 * stays hidden until something activates it again.
 */
#include "game/frontend/set_me_false.h"

#include "engine/core/game_object.h"
#include "engine/reflect/registry.h"

void SetMeFalse::onEnable() { startRoutine(SetMeFalseAfter()); }

ob::Routine SetMeFalse::SetMeFalseAfter() {
    co_await ob::realSeconds(timer);
    gameObject().setActive(false);
}

void SetMeFalse::registerType() {
    ob::registerComponent<SetMeFalse>("SetMeFalse").field("timer", &SetMeFalse::timer);
}
