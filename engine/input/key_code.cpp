/*
 * Converts keys between KeyCode values and text through one name table whose positions equal the
 * enumerator values. parseKeyCode searches the table and keyCodeName indexes it, so each undoes
 * the other from None to Mouse2. A key inserted into the enumeration must go at the same place in
 * the table, or the names after it shift.
 */
#include "engine/input/key_code.h"

#include <array>

namespace ob {
namespace {

// In enumeration order; the count check below catches a key added to one list only.
// clang-format off
constexpr std::array<const char*, kKeyCodeCount> kKeyNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Return", "Escape", "Tab", "Backspace",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "KeypadPlus", "KeypadMinus",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Mouse0", "Mouse1", "Mouse2",
};
// clang-format on
static_assert(kKeyNames.back() != nullptr, "every KeyCode needs a name");

}  // namespace

bool parseKeyCode(std::string_view name, KeyCode& out) {
    for (int i = 0; i < kKeyCodeCount; ++i) {
        if (name == kKeyNames[i]) {
            out = static_cast<KeyCode>(i);
            return true;
        }
    }
    return false;
}

const char* keyCodeName(KeyCode key) {
    auto i = static_cast<int>(key);
    return i >= 0 && i < kKeyCodeCount ? kKeyNames[i] : "?";
}

KeyCode mouseButtonKey(int button) {
    if (button < 0 || button > 2) return KeyCode::None;
    // Relies on Mouse0, Mouse1 and Mouse2 being consecutive: button 2 gives Mouse0 + 2, which is
    // Mouse2.
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}

}  // namespace ob
