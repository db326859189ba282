#pragma once
// The zombie's brain states. Nothing enters Hit; it is kept because the state values are data.
#include <cstdint>

enum class ZombieStates : int32_t {
    Idle = 0,
    Patrolling = 1,
    Chasing = 2,
    Hit = 3,
    Attacking = 4,
    Eating = 5,
    Die = 6,
};

/// "Idle", "Patrolling", ... as the trace writes them.
const char* zombieStateName(ZombieStates s);
