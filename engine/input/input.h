#pragma once
// What the game reads from the player: named axes and buttons, keys, mouse, touches and the cursor.
// Every source (SDL, scripted) is an Input: it puts its device events into its feed(), and at the start
// of a frame they are latched into state(), which the device reads below come from. The named axes and
// buttons are the source's own (a mapping of the devices, or set by a script). InputSystem holds the
// active source.
#include <set>
#include <string>
#include <string_view>

#include "engine/input/input_feed.h"
#include "engine/input/input_state.h"
#include "engine/input/key_code.h"

namespace ob {

/// The player's input as latched at the start of the frame: every read in a frame sees the same state.
/// "Down" and "Up" reads are true during exactly one frame, the first one that sees the change.
class Input {
public:
    virtual ~Input() = default;

    /// Latches this frame's state; the input system calls it once at the start of each frame.
    /// unscaledDt: real seconds since the previous frame (drives key-driven axes).
    virtual void beginFrame(float unscaledDt) { latch(unscaledDt); }
    /// Makes the device events so far this frame's state, then updates the named axes and buttons.
    void latch(float unscaledDt);

    /// This frame's devices. Valid until the next latch.
    const InputState& state() const { return state_; }
    /// Where device events go until the next latch: the source's own, or a test's.
    InputFeed& feed() { return feed_; }

    /// Smoothed axis value, -1..1 ("Mouse X", "Mouse Y", "Mouse ScrollWheel" are unbounded).
    /// An unknown name reads 0.
    virtual float getAxis(std::string_view name) const = 0;
    /// The axis without smoothing: keys give -1, 0 or 1. An unknown name reads 0.
    virtual float getAxisRaw(std::string_view name) const = 0;
    /// Named button held / pressed this frame / released this frame. An unknown name reads false.
    virtual bool getButton(std::string_view name) const = 0;
    virtual bool getButtonDown(std::string_view name) const = 0;
    virtual bool getButtonUp(std::string_view name) const = 0;

    /// Key held / pressed this frame / released this frame. Mouse0..Mouse2 are the mouse buttons.
    bool getKey(KeyCode key) const { return state_.key(key).held; }
    bool getKeyDown(KeyCode key) const { return state_.key(key).down; }
    bool getKeyUp(KeyCode key) const { return state_.key(key).up; }
    /// Mouse button 0 (left), 1 (right), 2 (middle); false for any other number.
    bool getMouseButton(int button) const { return getKey(mouseButtonKey(button)); }
    bool getMouseButtonDown(int button) const { return getKeyDown(mouseButtonKey(button)); }
    bool getMouseButtonUp(int button) const { return getKeyUp(mouseButtonKey(button)); }
    /// Pointer position in pixels, origin at the bottom-left, y up.
    glm::vec2 mousePosition() const { return state_.mousePosition; }

    /// Fingers reported this frame, including those that ended this frame.
    int touchCount() const { return int(state_.touches.size()); }
    /// Touch number `index` (0..touchCount()-1); a default Touch with fingerId -1 outside that range.
    Touch getTouch(int index) const;

    /// True in a frame where any key, mouse button, pad button or named button went down, or a touch began.
    bool anyKeyDown() const { return state_.anyDown || namedDown_; }

    /// Locked: the pointer stays put and only its movement is reported (mouse-look). Default false.
    void setCursorLocked(bool locked);
    bool cursorLocked() const { return cursorLocked_; }
    /// Whether the pointer is drawn. Default true.
    void setCursorVisible(bool visible);
    bool cursorVisible() const { return cursorVisible_; }

protected:
    /// Updates the named axes and buttons once state() holds this frame; true when a named button went
    /// down. unscaledDt is never negative.
    virtual bool latchNamed(float unscaledDt) = 0;
    /// The cursor flags changed (SdlInput applies them to the window).
    virtual void applyCursor() {}
    /// Logs "Input: unknown <kind> "<name>"" the first time a name is met (kind: "axis", "button").
    void reportUnknown(std::string_view kind, std::string_view name) const;
    /// Names may be reported again (the source's names changed).
    void forgetReported() { reported_.clear(); }
    /// Forgets every device at once, without edges, in the feed and in this frame's state; the cursor
    /// flags return to their defaults.
    void clearDevices();

private:
    InputFeed feed_;
    InputState state_;
    bool namedDown_ = false;
    bool cursorLocked_ = false;
    bool cursorVisible_ = true;
    mutable std::set<std::string, std::less<>> reported_;  // "axis Foo", "button Foo"
};

}  // namespace ob
