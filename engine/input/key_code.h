#pragma once
// Keys and mouse buttons by the names scene data and input files use.
#include <string_view>

namespace ob {

// clang-format off
enum class KeyCode {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Tab, Backspace,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    KeypadPlus, KeypadMinus,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Mouse0, Mouse1, Mouse2,  // left, right, middle mouse buttons
};
// clang-format on
inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Mouse2) + 1;

/// Reads a key by its enumerator name ("A", "Alpha1", "Space", "KeypadPlus", "Mouse0", ...; case matters).
/// False, leaving `out` alone, for any other text.
bool parseKeyCode(std::string_view name, KeyCode& out);
/// The enumerator name of a key ("?" for a value outside the enumeration).
const char* keyCodeName(KeyCode key);
/// The key of a mouse button: 0 left, 1 right, 2 middle; KeyCode::None for any other number.
KeyCode mouseButtonKey(int button);

}  // namespace ob
