#pragma once
// An Input built from device events (keys, mouse, wheel, gamepad, touches) and an InputMap that turns
// them into the named axes and buttons. SdlInput feeds it from SDL; tests feed it directly. Events
// arriving between two latches are seen from the next latch on; a press and release between two latches
// still shows its Down and Up.
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/gamepad.h"
#include "engine/input/input_map.h"

namespace ob {

class MappedInput : public Input {
  public:
    explicit MappedInput(InputMap map = {});
    /// Replaces the axes and buttons (held state is kept for keys and pads, axis values start at 0).
    void setMap(InputMap map);
    const InputMap& map() const { return map_; }

    // --- device events ---
    void keyEvent(KeyCode key, bool down);
    /// Pointer position and the movement since the last event, pixels, origin bottom-left, y up.
    void mouseMoved(glm::vec2 position, glm::vec2 delta);
    /// Wheel steps, positive away from the user.
    void wheelMoved(float steps);
    void padButtonEvent(GamepadButton button, bool down);
    /// Stick axes -1..1 (SDL's orientation: +1 right and down), triggers 0..1.
    void padAxisEvent(GamepadAxis axis, float value);
    /// Touches by the device's own finger key; each gets a small fingerId (the lowest free one).
    void touchDown(long long key, glm::vec2 position);
    void touchMoved(long long key, glm::vec2 position);
    void touchUp(long long key, bool canceled = false);
    /// Lets go of every key, button and pad input, with Up edges (focus lost); touches end.
    void releaseAll();

    /// Makes the events so far visible; beginFrame calls it. dt: real seconds since the last latch.
    void latch(float dt);

    // --- Input ---
    void beginFrame(float unscaledDt) override { latch(unscaledDt); }
    float getAxis(std::string_view name) const override;
    float getAxisRaw(std::string_view name) const override;
    bool getButton(std::string_view name) const override;
    bool getButtonDown(std::string_view name) const override;
    bool getButtonUp(std::string_view name) const override;
    bool getKey(KeyCode key) const override;
    bool getKeyDown(KeyCode key) const override;
    bool getKeyUp(KeyCode key) const override;
    bool getMouseButton(int button) const override;
    bool getMouseButtonDown(int button) const override;
    bool getMouseButtonUp(int button) const override;
    glm::vec2 mousePosition() const override { return mousePosition_; }
    int touchCount() const override { return int(touches_.size()); }
    Touch getTouch(int index) const override;
    bool anyKeyDown() const override { return anyKeyDown_; }
    void setCursorLocked(bool locked) override;
    bool cursorLocked() const override { return cursorLocked_; }
    void setCursorVisible(bool visible) override;
    bool cursorVisible() const override { return cursorVisible_; }

  protected:
    /// The cursor flags changed (SdlInput applies them to the window).
    virtual void applyCursor() {}

  private:
    using Switch = InputSwitch;
    struct AxisState {
        float value = 0.0f, raw = 0.0f, keyValue = 0.0f;
    };
    struct ButtonState {
        bool held = false, down = false, up = false;
    };
    struct Finger {
        long long key = 0;
        int id = 0;
        glm::vec2 position{0.0f}, latchedPosition{0.0f};
        bool released = false, canceled = false, began = false, ended = false;
    };

    const AxisState* axis(std::string_view name) const;
    const ButtonState* button(std::string_view name) const;
    Finger* activeFinger(long long key);
    float stickValue(const AxisDef& def) const;
    const Switch* keySwitch(KeyCode key) const;

    InputMap map_;
    std::map<std::string, std::size_t, std::less<>> axisIndex_, buttonIndex_;
    std::vector<AxisState> axes_;
    std::vector<ButtonState> buttons_;
    std::array<Switch, kKeyCodeCount> keys_{};
    std::array<Switch, kGamepadButtonCount> pad_{};
    std::array<float, kGamepadAxisCount> padAxes_{};
    glm::vec2 mousePending_{0.0f}, mousePosition_{0.0f};
    glm::vec2 motionPending_{0.0f}, motion_{0.0f};
    float wheelPending_ = 0.0f, wheel_ = 0.0f;
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    bool anyKeyDown_ = false;
    bool cursorLocked_ = false;
    bool cursorVisible_ = true;
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace ob
