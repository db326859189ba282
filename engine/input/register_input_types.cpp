/*
 * Registers KeyCode under the names from keyCodeName, so they match what parseKeyCode accepts, and
 * TouchPhase under names spelled out here.
 */
#include "engine/input/register_input_types.h"

#include "engine/input/input_state.h"
#include "engine/reflect/registry.h"

namespace ob {

void registerInputTypes() {
    std::vector<std::pair<std::string, KeyCode>> keys;
    // Covers None (0) through Mouse2, relying on the enumerators having no gaps.
    for (int i = 0; i < kKeyCodeCount; ++i) keys.emplace_back(keyCodeName(KeyCode(i)), KeyCode(i));
    registerEnum<KeyCode>(std::move(keys));
    registerEnum<TouchPhase>({{"Began", TouchPhase::Began},
                              {"Moved", TouchPhase::Moved},
                              {"Stationary", TouchPhase::Stationary},
                              {"Ended", TouchPhase::Ended},
                              {"Canceled", TouchPhase::Canceled}});
}

}  // namespace ob
