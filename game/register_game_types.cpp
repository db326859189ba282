#include "game/register_game_types.h"

#include "game/events/game_event.h"
#include "game/events/game_event_listner.h"
#include "game/events/game_events_manager.h"
#include "game/events/game_play_events_manager.h"
#include "game/frontend/destroy_me.h"
#include "game/frontend/null_the_parent.h"
#include "game/frontend/simple_camera_rotation.h"
#include "game/frontend/simple_rotation.h"
#include "game/frontend/translate_in_axis.h"
#include "game/level/level_control.h"
#include "game/level/missions_data.h"
#include "game/level/mode_selection_manager.h"
#include "game/level/zombies_data_manager.h"

void registerGameTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;

    // Events.
    GameEvent::registerType();
    GameEventListner::registerType();
    GameEventsManager::registerType();
    GamePlayEventsManager::registerType();

    // Level session.
    ZombiesDataManager::ZombiesPosData::registerType();
    ZombiesDataManager::registerType();
    MissionsData::registerType();
    LevelControl::registerType();
    ModeSelectionManager::registerType();

    // Front end.
    NullTheParent::registerType();
    TranslateInAxis::registerType();
    DestroyMe::registerType();
    Zedra::SimpleRotation::registerType();
    Zedra::SimpleCameraRotation::registerType();
}
