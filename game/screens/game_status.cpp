/*
 * Registers the enumerators of GameStatus with the registry, each under a string equal to its
 * identifier.
 */
#include "game/screens/game_status.h"

#include "engine/reflect/registry.h"

void registerGameStatus() {
    // The list is kept by hand and covers the fifteen values from 1 to 15. An enumerator added to
    // the enum has no registered name until a pair for it is added here, and renaming one does not
    // change its string.
    ob::registerEnum<GameStatus>({{"Playing", GameStatus::Playing},
                                  {"Pause", GameStatus::Pause},
                                  {"Objective", GameStatus::Objective},
                                  {"Resume", GameStatus::Resume},
                                  {"Restart", GameStatus::Restart},
                                  {"Clear", GameStatus::Clear},
                                  {"Failed", GameStatus::Failed},
                                  {"Menu", GameStatus::Menu},
                                  {"MissionSelection", GameStatus::MissionSelection},
                                  {"Settings", GameStatus::Settings},
                                  {"Quit", GameStatus::Quit},
                                  {"InfoMsg", GameStatus::InfoMsg},
                                  {"ResponseComplete", GameStatus::ResponseComplete},
                                  {"ResponseFail", GameStatus::ResponseFail},
                                  {"Loading", GameStatus::Loading}});
}
