/*
 * Converts gamepad buttons and axes to and from their text names. Two tables indexed by enum value
 * serve both directions: parsing scans for an exact match and casts its index to the enum, while
 * naming uses the enum value as the index.
 */
#include "engine/input/gamepad.h"

#include <array>

namespace ob {
namespace {
// The order must follow GamepadButton: Back is 4, so "back" sits at index 4. A missing name would
// still compile, leaving a null pointer in the last slot.
constexpr std::array<const char*, kGamepadButtonCount> kButtonNames = {"a",
                                                                       "b",
                                                                       "x",
                                                                       "y",
                                                                       "back",
                                                                       "guide",
                                                                       "start",
                                                                       "leftstick",
                                                                       "rightstick",
                                                                       "leftshoulder",
                                                                       "rightshoulder",
                                                                       "dpup",
                                                                       "dpdown",
                                                                       "dpleft",
                                                                       "dpright"};
// Same rule for GamepadAxis: LeftTrigger is 4, and so is the index of "lefttrigger".
constexpr std::array<const char*, kGamepadAxisCount> kAxisNames = {"leftx",  "lefty",       "rightx",
                                                                   "righty", "lefttrigger", "righttrigger"};
}  // namespace

// The match is case-sensitive, so "A" is refused while "a" gives GamepadButton::A.
bool parseGamepadButton(std::string_view name, GamepadButton& out) {
    for (int i = 0; i < kGamepadButtonCount; ++i)
        if (name == kButtonNames[i]) return out = GamepadButton(i), true;
    return false;
}

bool parseGamepadAxis(std::string_view name, GamepadAxis& out) {
    for (int i = 0; i < kGamepadAxisCount; ++i)
        if (name == kAxisNames[i]) return out = GamepadAxis(i), true;
    return false;
}

const char* gamepadButtonName(GamepadButton b) {
    const int i = int(b);
    // An enum can hold a value cast from an integer outside the table, hence the range check
    // before indexing. The parser does not accept "?" back.
    return i >= 0 && i < kGamepadButtonCount ? kButtonNames[i] : "?";
}

const char* gamepadAxisName(GamepadAxis a) {
    const int i = int(a);
    return i >= 0 && i < kGamepadAxisCount ? kAxisNames[i] : "?";
}

}  // namespace ob
