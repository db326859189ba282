#pragma once
// The last step of the player's death sequence: the mission-failed banner comes up a moment after the
// death, in real time, so it also arrives while the game is paused.
#include "engine/core/async_task.h"

/// Real-time milliseconds from the player's death to the ResponseFail raise.
inline constexpr int kFailResponseDelayMs = 500;

/// Fire and forget: waits `delayMs` of real time (0 or less: none), then raises ResponseFail on the live
/// GameEventsManager (the one of the scene loaded by then); nothing when there is none. The player
/// controller's actvFailResponse starts it.
ob::Task raiseResponseFailAfter(int delayMs = kFailResponseDelayMs);
