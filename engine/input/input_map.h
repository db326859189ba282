#pragma once
// Named axes and buttons and what drives them (assets/input.yaml):
//
//   axes:
//     Horizontal: {negative: [A, LeftArrow], positive: [D, RightArrow], stick: leftx}
//     Vertical:   {negative: [S, DownArrow], positive: [W, UpArrow], stick: {axis: lefty, invert: true}}
//     Mouse X:    {mouse: x, stick: {axis: rightx, scale: 0.5}}
//   buttons:
//     Jump: {keys: [Space], pad: [a]}
//     Ironsight: {keys: [Mouse1], pad: [lefttrigger]}
//
// Keys are KeyCode names (Mouse0..Mouse2 are the mouse buttons); pad names are gamepad.h's. Unknown
// fields, keys or pad names are errors with file, line and column.
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/gamepad.h"
#include "engine/input/key_code.h"

namespace ob {

enum class MouseAxis { None, X, Y, Wheel };

struct AxisDef {
    std::string name;
    std::vector<KeyCode> negative, positive;              ///< keys toward -1 / +1
    std::vector<GamepadButton> padNegative, padPositive;  ///< pad buttons toward -1 / +1 (like keys)
    /// Keys and pad buttons move the value toward their direction, and back to 0, at this many units
    /// per second; 0 jumps at once. [Limit: >= 0]
    float speed = 3.0f;
    bool hasStick = false;
    GamepadAxis stick = GamepadAxis::LeftX;
    bool invertStick = false;  ///< SDL's sticks read +1 downward; an "up is positive" axis inverts
    float stickScale = 1.0f;
    float deadZone = 0.19f;  ///< stick values below this read 0; the rest is rescaled to 0..1 [Limit: 0..<1]
    MouseAxis mouse = MouseAxis::None;
    float mouseScale = 0.1f;  ///< per pixel of movement (x, y; y upward) or per wheel step
};

struct ButtonDef {
    std::string name;
    std::vector<KeyCode> keys;  ///< keys and mouse buttons
    std::vector<GamepadButton> pad;
    std::vector<GamepadAxis> padAxes;  ///< held while the axis reads more than 0.5 (triggers)
};

struct InputMap {
    std::vector<AxisDef> axes;
    std::vector<ButtonDef> buttons;

    std::vector<std::string> axisNames() const;
    std::vector<std::string> buttonNames() const;
};

/// Reads the map from YAML text; false with "file:line:column: what" in `error`.
bool parseInputMap(std::string_view text, const std::string& fileName, InputMap& out, std::string& error);
/// Reads the map from a file (assets/input.yaml).
bool loadInputMap(const std::string& path, InputMap& out, std::string& error);

}  // namespace ob
