#pragma once
// The screen states of the flow, with their fixed values. Names the states; nothing stores or switches
// on it.
enum class GameStatus {
    Playing = 1,
    Pause = 2,
    Objective = 3,
    Resume = 4,
    Restart = 5,
    Clear = 6,
    Failed = 7,
    Menu = 8,
    MissionSelection = 9,
    Settings = 10,
    Quit = 11,
    InfoMsg = 12,
    ResponseComplete = 13,
    ResponseFail = 14,
    Loading = 15,
};

/// Gives the values their names for scene data; called from registerGameTypes.
void registerGameStatus();
