#pragma once
// Holds the gameplay channels. One per gameplay scene; reached through Instance().
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/events/game_event.h"

class GamePlayEventsManager : public ob::Component {
public:
    // The channels, each an asset set in scene data.
    ob::Ref<GameEvent> EnemyDie;
    ob::Ref<GameEvent> PlayerHide;
    ob::Ref<GameEvent> playerAutoShootON;
    ob::Ref<GameEvent> playerAutoShootOff;
    ob::Ref<GameEvent> playerHealthkits;

    /// The live manager: the cached one while it lives, otherwise the first active one found (after a
    /// scene reload, the new scene's). nullptr when the loaded scenes hold none.
    static GamePlayEventsManager* Instance();

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();

private:
    static ob::Ref<GamePlayEventsManager> instance;
};
