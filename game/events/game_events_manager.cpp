/*
 * Gives game code one access point to the screen-flow channels and describes them to the registry.
 * Instance() goes through a shared cached handle, and callers then raise or register on the
 * channel they need.
 */
#include "game/events/game_events_manager.h"

#include "engine/reflect/registry.h"
#include "game/events/lazy_instance.h"

// Starts unset, so the first Instance() call does the search. It is a handle and not a raw
// pointer, so a destroyed manager reads as unset and triggers a new search.
ob::Ref<GameEventsManager> GameEventsManager::instance;

GameEventsManager* GameEventsManager::Instance() { return findLiveInstance(instance); }

void GameEventsManager::registerType() {
    using M = GameEventsManager;
    // A channel added to the class needs its own line here as well, or the registry is not told
    // about it.
    ob::registerComponent<M>("GameEventsManager")
        .field("Clear", &M::Clear)
        .field("Failed", &M::Failed)
        .field("InfoMsg", &M::InfoMsg)
        .field("Loading", &M::Loading)
        .field("Menu", &M::Menu)
        .field("MenuBtnEvent", &M::MenuBtnEvent)
        .field("MissionSelection", &M::MissionSelection)
        .field("ModeSelection", &M::ModeSelection)
        .field("Objective", &M::Objective)
        .field("Pause", &M::Pause)
        .field("Playing", &M::Playing)
        .field("Quit", &M::Quit)
        .field("ResponseComplete", &M::ResponseComplete)
        .field("ResponseFail", &M::ResponseFail)
        .field("Restart", &M::Restart)
        .field("Resume", &M::Resume)
        .field("Settings", &M::Settings)
        .field("RateUs", &M::RateUs)
        .field("SettingsMusic", &M::SettingsMusic)
        .field("SettingsSound", &M::SettingsSound)
        .field("SettingsVibration", &M::SettingsVibration)
        .field("SettingsEffects", &M::SettingsEffects)
        .field("SettingsGraphics", &M::SettingsGraphics)
        .field("EnemyOffmeshTraversed", &M::EnemyOffmeshTraversed)
        .field("playSound", &M::playSound)
        .field("MoreLevelsComingSoon", &M::MoreLevelsComingSoon)
        .field("SurvivalWaveNum", &M::SurvivalWaveNum);
}
