#pragma once
// An input source driven by code: tests, --input-script replays and the autoplay bot set its state
// between frames, and the game reads it through Input like any other source. Keys, the pointer and
// touches go into the shared device state; named axes and buttons are set here directly.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"

namespace ob {

class ScriptedInput final : public Input {
public:
    /// Speed of key-driven axes toward their direction and back to 0, units per second.
    static constexpr float kKeyAxisSpeed = 3.0f;

    ScriptedInput() = default;

    // --- Input ---
    float getAxis(std::string_view name) const override;
    float getAxisRaw(std::string_view name) const override;
    bool getButton(std::string_view name) const override;
    bool getButtonDown(std::string_view name) const override;
    bool getButtonUp(std::string_view name) const override;

    // --- Script side: every change is seen from the next beginFrame on. ---

    /// Stick-like axis: read as given, clamped to [-1, 1], except "Mouse X", "Mouse Y" and
    /// "Mouse ScrollWheel", which are unbounded. Holds until set again.
    void setAxis(std::string_view name, float value);
    /// Key-driven axis (the keyboard's "Horizontal"/"Vertical"): direction -1, 0 or 1 (others are
    /// clamped); the axis moves toward it at kKeyAxisSpeed per unscaled second. When an axis has both a
    /// stick value and keys, the larger magnitude wins.
    void setAxisKeys(std::string_view name, int direction);
    /// Holds / lets go of a named button. Pressing a held button (or releasing a free one) does nothing.
    void pressButton(std::string_view name);
    void releaseButton(std::string_view name);
    /// Holds / lets go of a key; Mouse0..Mouse2 are the mouse buttons. A press and release before the same
    /// frame show as Down and Up in that frame, with the key not held.
    void pressKey(KeyCode key) { feed().key(key, true); }
    void releaseKey(KeyCode key) { feed().key(key, false); }
    /// Pointer position in pixels (origin bottom-left, y up). Does not move "Mouse X"/"Mouse Y".
    void setMousePosition(glm::vec2 position) { feed().mouseMoved(position, glm::vec2(0.0f)); }
    /// A finger goes down with this id. Its first frame reports Began; an id already down just moves.
    void touchDown(int fingerId, glm::vec2 position) { feed().touchDown(fingerId, position, fingerId); }
    /// Moves a finger that is down: Moved in the next frame, with the movement as deltaPosition.
    void touchMove(int fingerId, glm::vec2 position);
    /// Lifts a finger: Ended in the next frame (after its Began frame, for a tap), then it disappears.
    void touchUp(int fingerId);
    /// Lets go of everything at once, with no Up edges: keys, buttons, axes, touches, mouse position and
    /// cursor flags return to their defaults. Declared names are kept.
    void reset();

    /// The axis and button names that exist (as the real source reads them from assets/input.yaml).
    /// Once a list is given, reading or setting any other name of that kind logs a warning once and
    /// reads 0/false. Without a list every name is accepted.
    void declareNames(const std::vector<std::string>& axes, const std::vector<std::string>& buttons);
    /// Whether a name of that kind exists (always, when no list was given); logs nothing.
    bool declaresAxis(std::string_view name) const {
        return declaredAxes_.empty() || declaredAxes_.contains(name);
    }
    bool declaresButton(std::string_view name) const {
        return declaredButtons_.empty() || declaredButtons_.contains(name);
    }

protected:
    bool latchNamed(float unscaledDt) override;

private:
    struct Axis {
        float stickPending = 0.0f;
        float stick = 0.0f;
        int directionPending = 0;
        int direction = 0;
        float keyValue = 0.0f;
    };
    struct Button {
        InputSwitch pending;
        SwitchState now;
    };
    using NameSet = std::set<std::string, std::less<>>;

    bool knownAxis(std::string_view name) const;
    bool knownButton(std::string_view name) const;
    const Axis* findAxis(std::string_view name) const;
    const SwitchState* findButton(std::string_view name) const;
    Axis& axis(std::string_view name);
    Button& button(std::string_view name);

    std::map<std::string, Axis, std::less<>> axes_;
    std::map<std::string, Button, std::less<>> buttons_;
    NameSet declaredAxes_;
    NameSet declaredButtons_;
};

}  // namespace ob
