/*
 * Does for the gameplay channels what the screen-flow manager does for its own: a cached lookup
 * plus a registry description.
 */
#include "game/events/game_play_events_manager.h"

#include "engine/reflect/registry.h"
#include "game/events/lazy_instance.h"

ob::Ref<GamePlayEventsManager> GamePlayEventsManager::instance;

// The handle is passed by reference, so a search stores its result for later calls; finding none
// leaves it unset and the next call searches again.
GamePlayEventsManager* GamePlayEventsManager::Instance() { return findLiveInstance(instance); }

void GamePlayEventsManager::registerType() {
    using M = GamePlayEventsManager;
    ob::registerComponent<M>("GamePlayEventsManager")
        .field("EnemyDie", &M::EnemyDie)
        .field("PlayerHide", &M::PlayerHide)
        .field("playerAutoShootON", &M::playerAutoShootON)
        .field("playerAutoShootOff", &M::playerAutoShootOff)
        .field("playerHealthkits", &M::playerHealthkits);
}
