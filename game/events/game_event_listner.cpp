/*
 * Ties a listener's place on its channel to its enabled state: onEnable registers it, onDisable
 * removes it, and a raise in between invokes the bound response before returning to the raiser.
 */
#include "game/events/game_event_listner.h"

#include "engine/reflect/registry.h"

void GameEventListner::onEnable() {
    if (GameEvent* e = gameevent.get()) e->Register(this);
}

void GameEventListner::onDisable() {
    // Acts on the channel the field holds now, so `gameevent` must stay the same while the
    // component is enabled.
    if (GameEvent* e = gameevent.get()) e->UnRegister(this);
}

void GameEventListner::oneventraised() { response.invoke(); }

void GameEventListner::registerType() {
    ob::registerComponent<GameEventListner>("GameEventListner")
        .field("gameevent", &GameEventListner::gameevent)
        .field("response", &GameEventListner::response)
        .operation("oneventraised", &GameEventListner::oneventraised);
}
