#pragma once
// What the game reads from the player: named axes and buttons, keys, mouse, touches and the cursor.
// Sources (SDL, scripted) sit behind this one interface; InputSystem holds the active one.
#include <glm/glm.hpp>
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

/// One key or button as an input source keeps it: changes arrive between frames, and latch() at the
/// start of a frame turns them into this frame's held flag and its one-frame Down and Up edges. A press
/// and release before the same latch show as Down and Up together, with the switch not held.
struct InputSwitch {
    bool pending = false, pendingDown = false, pendingUp = false;  // as set since the last latch
    bool held = false, down = false, up = false;                   // as this frame sees it
    /// Setting the state it already has does nothing.
    void set(bool on) {
        if (on == pending) return;
        pending = on;
        (on ? pendingDown : pendingUp) = true;
    }
    void latch() {
        held = pending;
        down = pendingDown;
        up = pendingUp;
        pendingDown = pendingUp = false;
    }
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen this frame. Pixels, origin at the bottom-left, y up.
struct Touch {
    int fingerId = -1;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};  ///< movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

/// The player's input as latched at the start of the frame: every read in a frame sees the same state.
/// "Down" and "Up" reads are true during exactly one frame, the first one that sees the change.
class Input {
  public:
    virtual ~Input() = default;

    /// Latches this frame's state; the engine calls it once at the start of each frame.
    /// unscaledDt: real seconds since the previous frame (drives key-driven axes).
    virtual void beginFrame(float unscaledDt) = 0;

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
    virtual bool getKey(KeyCode key) const = 0;
    virtual bool getKeyDown(KeyCode key) const = 0;
    virtual bool getKeyUp(KeyCode key) const = 0;
    /// Mouse button 0 (left), 1 (right), 2 (middle); false for any other number.
    virtual bool getMouseButton(int button) const = 0;
    virtual bool getMouseButtonDown(int button) const = 0;
    virtual bool getMouseButtonUp(int button) const = 0;
    /// Pointer position in pixels, origin at the bottom-left, y up.
    virtual glm::vec2 mousePosition() const = 0;

    /// Fingers reported this frame, including those that ended this frame.
    virtual int touchCount() const = 0;
    /// Touch number `index` (0..touchCount()-1); a default Touch with fingerId -1 outside that range.
    virtual Touch getTouch(int index) const = 0;

    /// True in a frame where any key, mouse button or named button went down, or a touch began.
    virtual bool anyKeyDown() const = 0;

    /// Locked: the pointer stays put and only its movement is reported (mouse-look). Default false.
    virtual void setCursorLocked(bool locked) = 0;
    virtual bool cursorLocked() const = 0;
    /// Whether the pointer is drawn. Default true.
    virtual void setCursorVisible(bool visible) = 0;
    virtual bool cursorVisible() const = 0;
};

}  // namespace ob
