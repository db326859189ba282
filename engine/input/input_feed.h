#pragma once
// Where a source puts device events between frames, and where they become one frame's InputState.
// Events arriving between two latches are seen from the next latch on; a press and a release between
// two latches still show their Down and Up.
#include <array>
#include <unordered_map>
#include <vector>

#include "engine/input/input_state.h"

namespace ob {

/// One key or button as a source sets it between latches.
struct InputSwitch {
    bool pending = false, pendingDown = false, pendingUp = false;  // as set since the last latch
    /// Setting the state it already has does nothing.
    void set(bool on) {
        if (on == pending) return;
        pending = on;
        (on ? pendingDown : pendingUp) = true;
    }
    /// This frame's state; the edges start again for the next one.
    SwitchState latch() {
        const SwitchState s{pending, pendingDown, pendingUp};
        pendingDown = pendingUp = false;
        return s;
    }
};

class InputFeed {
public:
    /// touchDown: let the feed pick the finger id.
    static constexpr int kAnyFingerId = -1;

    /// A key or mouse button goes down or up; KeyCode::None is ignored.
    void key(KeyCode key, bool down);
    /// Pointer position and the movement since the last event, pixels, origin bottom-left, y up.
    /// Movements add up until the latch.
    void mouseMoved(glm::vec2 position, glm::vec2 delta);
    /// Wheel steps, positive away from the user; they add up until the latch.
    void wheelMoved(float steps);
    void padButton(GamepadButton button, bool down);
    /// Stick axes -1..1 (SDL's orientation: +1 right and down), triggers 0..1; clamped to -1..1.
    void padAxis(GamepadAxis axis, float value);

    /// A finger goes down. `key` names it for its moves and its lift (a device's finger id, or a
    /// script's); its fingerId is `fingerId`, or with kAnyFingerId the lowest one no finger holds, so ids
    /// stay small and are reused like a phone's. A key already down just moves.
    void touchDown(long long key, glm::vec2 position, int fingerId = kAnyFingerId);
    /// Moves a finger that is down: Moved at the next latch. False (nothing done) when none is.
    bool touchMoved(long long key, glm::vec2 position);
    /// Lifts a finger that is down: Ended (or Canceled) at the next latch, after its Began. False when none
    /// is.
    bool touchUp(long long key, bool canceled = false);

    /// Lets go of every key, button and pad input, with Up edges (focus lost); fingers are canceled.
    void releaseAll();
    /// Forgets everything at once, without edges: nothing held or down, the pointer at 0.
    void clear();

    /// Makes the events since the last latch `out`, this frame's state. Linear in keys and fingers.
    void latch(InputState& out);

private:
    struct Finger {
        long long key = 0;
        int id = 0;
        glm::vec2 position{0.0f}, latchedPosition{0.0f};
        bool released = false, canceled = false;
        bool began = false;  // Began has been reported
        bool ended = false;  // Ended or Canceled has been reported; gone at the next latch
    };
    Finger* downFinger(long long key);
    int freeFingerId() const;

    std::array<InputSwitch, kKeyCodeCount> keys_{};
    std::array<InputSwitch, kGamepadButtonCount> pad_{};
    std::array<float, kGamepadAxisCount> padAxes_{};
    glm::vec2 mouse_{0.0f}, motion_{0.0f};
    float wheel_ = 0.0f;
    std::vector<Finger> fingers_;                      // in the order they went down
    std::unordered_map<long long, std::size_t> down_;  // key → index in fingers_, for fingers not lifted
};

}  // namespace ob
