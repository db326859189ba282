#include "engine/input/input_state.h"

#include <algorithm>

namespace ob {

const SwitchState& InputState::key(KeyCode k) const {
    static const SwitchState kBlank;
    const int i = int(k);
    return i > 0 && i < kKeyCodeCount ? keys[std::size_t(i)] : kBlank;
}

const SwitchState& InputState::padButton(GamepadButton b) const {
    static const SwitchState kBlank;
    const int i = int(b);
    return i >= 0 && i < kGamepadButtonCount ? padButtons[std::size_t(i)] : kBlank;
}

float InputState::padAxis(GamepadAxis a) const {
    const int i = int(a);
    return i >= 0 && i < kGamepadAxisCount ? padAxes[std::size_t(i)] : 0.0f;
}

const Touch* InputState::touch(int fingerId) const {
    // The latest report: a finger that ended and one that began with the same id share a frame.
    auto it = std::find_if(touches.rbegin(), touches.rend(),
                           [&](const Touch& t) { return t.fingerId == fingerId; });
    return it == touches.rend() ? nullptr : &*it;
}

}  // namespace ob
