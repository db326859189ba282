#pragma once
// The player's devices as one frame sees them: keys and mouse buttons, the pointer, the wheel, touches
// and the gamepad. Every source (SDL, the scripted source of tests, input scripts and the bot) fills it
// through an InputFeed, which latches it once at the start of the frame; every read in that frame sees
// the same state, and each edge (a press, a release, a touch beginning) is seen in exactly one frame.
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/gamepad.h"
#include "engine/input/key_code.h"

namespace ob {

/// A key, mouse button or pad button in one frame. A press and a release between two latches show as
/// `down` and `up` together, with `held` false.
struct SwitchState {
    bool held = false;  ///< down at the latch
    bool down = false;  ///< went down since the previous latch
    bool up = false;    ///< went up since the previous latch
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen this frame. Pixels, origin at the bottom-left, y up.
struct Touch {
    int fingerId = -1;  ///< small and stable while the finger is down; reused once its end was reported
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};  ///< movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

struct InputState {
    /// By KeyCode; Mouse0..Mouse2 are the mouse buttons. KeyCode::None is never held.
    std::array<SwitchState, kKeyCodeCount> keys{};
    glm::vec2 mousePosition{0.0f};  ///< pixels, origin at the bottom-left, y up
    glm::vec2 mouseDelta{0.0f};     ///< pointer movement since the previous frame, pixels, y up
    float wheel = 0.0f;             ///< wheel steps since the previous frame, positive away from the user
    /// Fingers down this frame in the order they went down, those that ended this frame included (their
    /// last report); a finger's first frame is Began, even for a tap that was already lifted.
    std::vector<Touch> touches;
    std::array<SwitchState, kGamepadButtonCount> padButtons{};
    /// Sticks -1..1 (SDL's orientation: +1 right and down), triggers 0..1. No dead zone applied.
    std::array<float, kGamepadAxisCount> padAxes{};
    /// A key, mouse button or pad button went down, or a touch began, this frame.
    bool anyDown = false;

    /// The key's state; a blank one (never held) for KeyCode::None or a value outside the enumeration.
    const SwitchState& key(KeyCode key) const;
    const SwitchState& padButton(GamepadButton button) const;
    float padAxis(GamepadAxis axis) const;
    /// This frame's report of a finger, or nullptr when it is not on the screen.
    const Touch* touch(int fingerId) const;
};

}  // namespace ob
