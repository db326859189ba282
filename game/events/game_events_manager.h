#pragma once
// Holds the screen-flow channels. One per scene that uses the screen flow; reached through Instance().
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/events/game_event.h"

class GameEventsManager : public ob::Component {
public:
    // The channels, each an asset set in scene data.
    ob::Ref<GameEvent> Clear;
    ob::Ref<GameEvent> Failed;
    ob::Ref<GameEvent> InfoMsg;
    ob::Ref<GameEvent> Loading;
    ob::Ref<GameEvent> Menu;
    ob::Ref<GameEvent> MenuBtnEvent;
    ob::Ref<GameEvent> MissionSelection;
    ob::Ref<GameEvent> ModeSelection;
    ob::Ref<GameEvent> Objective;
    ob::Ref<GameEvent> Pause;
    ob::Ref<GameEvent> Playing;
    ob::Ref<GameEvent> Quit;
    ob::Ref<GameEvent> ResponseComplete;
    ob::Ref<GameEvent> ResponseFail;
    ob::Ref<GameEvent> Restart;
    ob::Ref<GameEvent> Resume;
    ob::Ref<GameEvent> Settings;
    ob::Ref<GameEvent> RateUs;
    ob::Ref<GameEvent> SettingsMusic;
    ob::Ref<GameEvent> SettingsSound;
    ob::Ref<GameEvent> SettingsVibration;
    ob::Ref<GameEvent> SettingsEffects;
    ob::Ref<GameEvent> SettingsGraphics;
    ob::Ref<GameEvent> EnemyOffmeshTraversed;
    ob::Ref<GameEvent> playSound;
    ob::Ref<GameEvent> MoreLevelsComingSoon;
    ob::Ref<GameEvent> SurvivalWaveNum;

    /// The live manager: the cached one while it lives, otherwise the first active one found (after a
    /// scene reload, the new scene's). nullptr when the loaded scenes hold none.
    static GameEventsManager* Instance();

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();

private:
    static ob::Ref<GameEventsManager> instance;
};
