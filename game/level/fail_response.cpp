#include "game/level/fail_response.h"

#include "game/events/game_events_manager.h"

ob::Task raiseResponseFailAfter(int delayMs) {
    co_await ob::delayMs(delayMs);
    // Looked up after the wait: the scene may have been reloaded meanwhile.
    GameEventsManager* events = GameEventsManager::Instance();
    if (!events) co_return;
    if (GameEvent* channel = events->ResponseFail.get()) channel->Raise();
}
