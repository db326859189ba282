#pragma once
// Listens to one channel while enabled and answers each raise with its bound response.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/action.h"
#include "game/events/game_event.h"

class GameEventListner : public ob::Component {
public:
    /// The channel listened to (scene data).
    ob::Ref<GameEvent> gameevent;
    /// The actions run on each raise, in order (scene data).
    ob::Response response;

    /// Registers with `gameevent`; a missing channel is skipped.
    void onEnable() override;
    /// Unregisters from `gameevent` (also on deactivation, destruction and scene unload).
    void onDisable() override;

    /// Invokes `response`. A failure inside an action propagates to the raiser.
    void oneventraised();

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();
};
