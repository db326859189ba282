/*
 * Translates SDL events into calls on the shared device feed, converting positions to drawable
 * pixels with y pointing up. Events only change the pending device state; a latch then makes them
 * visible to the frame, run by onEventsPumped or, before any pump has happened, by beginFrame.
 * beginFrame also stores the frame's dt, so it must run before the pump for that latch to use the
 * right time step. Open controllers are owned here and closed before their subsystem is shut down.
 */
#include "engine/input/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <map>

#include "engine/core/log.h"

namespace ob {

// Defined here so that the header needs no SDL types. Pads are keyed by joystick instance id,
// which is what removal events carry; subsystem records whether the start succeeded, so that the
// destructor undoes only a successful one.
struct SdlInput::Pads {
    std::map<SDL_JoystickID, SDL_GameController*> open;
    bool subsystem = false;
};

namespace {

// Scancodes name physical key positions, so the result does not depend on the keyboard layout. The
// ranges work because both enumerations list those keys consecutively: SDL_SCANCODE_3 is 2 past
// SDL_SCANCODE_1 and gives Alpha1 + 2, which is Alpha3.
KeyCode keyOf(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return KeyCode(int(KeyCode::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return KeyCode(int(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return KeyCode(int(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        // SDL puts 0 after 9 while KeyCode puts Alpha0 before Alpha1, so it cannot join the digit
        // range above.
        case SDL_SCANCODE_0:
            return KeyCode::Alpha0;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:  // Android's back button
            return KeyCode::Escape;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_LSHIFT:
            return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL:
            return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return KeyCode::RightControl;
        case SDL_SCANCODE_LALT:
            return KeyCode::LeftAlt;
        case SDL_SCANCODE_UP:
            return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN:
            return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT:
            return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::RightArrow;
        case SDL_SCANCODE_KP_PLUS:
            return KeyCode::KeypadPlus;
        case SDL_SCANCODE_KP_MINUS:
            return KeyCode::KeypadMinus;
        default:
            return KeyCode::None;
    }
}

// Mapped case by case because the orders differ: SDL numbers the middle button before the right
// one, while Mouse1 is right and Mouse2 is middle. Extra buttons give None.
KeyCode mouseButtonOf(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return KeyCode::Mouse0;
        case SDL_BUTTON_RIGHT:
            return KeyCode::Mouse1;
        case SDL_BUTTON_MIDDLE:
            return KeyCode::Mouse2;
        default:
            return KeyCode::None;
    }
}

// Returns false and leaves out unset for a button with no counterpart, so callers must test the
// result before using it.
bool padButtonOf(Uint8 b, GamepadButton& out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            out = GamepadButton::A;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = GamepadButton::B;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = GamepadButton::X;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = GamepadButton::Y;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = GamepadButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            out = GamepadButton::Guide;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = GamepadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            out = GamepadButton::LeftStick;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            out = GamepadButton::RightStick;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = GamepadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = GamepadButton::RightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = GamepadButton::DpadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = GamepadButton::DpadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = GamepadButton::DpadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = GamepadButton::DpadRight;
            return true;
        default:
            return false;
    }
}

bool padAxisOf(Uint8 a, GamepadAxis& out) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            out = GamepadAxis::LeftX;
            return true;
        case SDL_CONTROLLER_AXIS_LEFTY:
            out = GamepadAxis::LeftY;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            out = GamepadAxis::RightX;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            out = GamepadAxis::RightY;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            out = GamepadAxis::LeftTrigger;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            out = GamepadAxis::RightTrigger;
            return true;
        default:
            return false;
    }
}

/// The window's size in points and in drawable pixels (they differ on high-density screens).
struct WindowScale {
    glm::vec2 points{1280.0f, 720.0f};
    glm::vec2 pixels{1280.0f, 720.0f};
    // Pixels per point: a 1280-point width drawn with 2560 pixels gives 2. The lower bound of 1
    // rules out division by zero.
    glm::vec2 ratio() const { return pixels / glm::max(points, glm::vec2(1.0f)); }
};

// Falls back from the event's window to the one with mouse focus, then keyboard focus, and finally
// to the default size, so events without a window id still get a usable scale.
WindowScale windowScale(Uint32 windowId) {
    WindowScale s;
    SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!w) w = SDL_GetMouseFocus();
    if (!w) w = SDL_GetKeyboardFocus();
    if (!w) return s;
    int pw = 0, ph = 0, px = 0, py = 0;
    SDL_GetWindowSize(w, &pw, &ph);
    SDL_GetWindowSizeInPixels(w, &px, &py);
    if (pw > 0 && ph > 0) s.points = {float(pw), float(ph)};
    // Without a valid pixel size the points stand in for it, which makes the ratio 1.
    s.pixels = px > 0 && py > 0 ? glm::vec2(float(px), float(py)) : s.points;
    return s;
}

}  // namespace

SdlInput::SdlInput(InputMap map) : MappedInput(std::move(map)), pads_(std::make_unique<Pads>()) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        pads_->subsystem = true;
    else
        log::warning("Input: no game controller support: ", SDL_GetError());
}

SdlInput::~SdlInput() {
    // Controllers have to be closed while the subsystem that owns them is still running.
    for (auto& [id, pad] : pads_->open) SDL_GameControllerClose(pad);
    pads_->open.clear();
    if (pads_->subsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int SdlInput::gamepadCount() const { return int(pads_->open.size()); }

void SdlInput::beginFrame(float dt) {
    dt_ = dt;
    // Once a pump has run, latching here as well would consume the pending edges before the
    // frame's own events arrive.
    if (!pumped_) latch(dt);
}

void SdlInput::onEventsPumped() {
    pumped_ = true;
    latch(dt_);
}

void SdlInput::onPlatformEvent(const void* event) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(event);
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat sends further key-down events for a key that is already held; they are
            // not new presses.
            if (e.key.repeat) break;
            feed().key(keyOf(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as touches
            const WindowScale w = windowScale(e.motion.windowID);
            const glm::vec2 r = w.ratio();
            // SDL measures y downwards from the top, so it is flipped after scaling: at ratio 2 in
            // a window 1440 pixels high, y = 100 becomes 1440 - 200 = 1240. The relative movement
            // changes sign for the same reason.
            feed().mouseMoved({e.motion.x * r.x, w.pixels.y - e.motion.y * r.y},
                              {e.motion.xrel * r.x, -e.motion.yrel * r.y});
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const WindowScale w = windowScale(e.button.windowID);
            const glm::vec2 r = w.ratio();
            // Brings the pointer to the place of the click before the button changes; the zero
            // delta keeps this from counting as mouse movement.
            feed().mouseMoved({e.button.x * r.x, w.pixels.y - e.button.y * r.y}, {0.0f, 0.0f});
            feed().key(mouseButtonOf(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // With a flipped ("natural") scroll direction SDL reports the opposite sign;
            // multiplying by -1 restores the usual one.
            const float steps =
                float(e.wheel.y) * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
            feed().wheelMoved(steps);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const glm::vec2 px = windowScale(e.tfinger.windowID).pixels;
            // Finger coordinates are fractions of the window with y down: y = 0.25 in 1440 pixels
            // gives 0.75 * 1440 = 1080 from the bottom.
            const glm::vec2 at{e.tfinger.x * px.x, (1.0f - e.tfinger.y) * px.y};
            const long long key = (long long)e.tfinger.fingerId;
            if (e.type == SDL_FINGERDOWN)
                feed().touchDown(key, at);
            else if (e.type == SDL_FINGERMOTION)
                feed().touchMoved(key, at);
            else {
                // Takes the lift position first, since the finger may have moved since its last
                // motion event.
                feed().touchMoved(key, at);
                feed().touchUp(key);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device, which is a device index that can change as pads come and go, so
            // the lasting instance id is looked up after opening.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                // Opening a controller twice raises SDL's reference count, so a duplicate is
                // closed once to give back the extra reference.
                if (!pads_->open.emplace(id, pad).second)
                    SDL_GameControllerClose(pad);  // already open
                else
                    log::info("Input: gamepad connected: ",
                              SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?");
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Here which is the instance id, the map's key, unlike in the added event.
            if (auto it = pads_->open.find(e.cdevice.which); it != pads_->open.end()) {
                SDL_GameControllerClose(it->second);
                pads_->open.erase(it);
                // Whatever it held is let go.
                for (int b = 0; b < kGamepadButtonCount; ++b) feed().padButton(GamepadButton(b), false);
                for (int a = 0; a < kGamepadAxisCount; ++a) feed().padAxis(GamepadAxis(a), 0.0f);
                log::info("Input: gamepad disconnected");
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            GamepadButton b;
            if (padButtonOf(e.cbutton.button, b)) feed().padButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            GamepadAxis a;
            // Scales SDL's 16-bit reading so that 32767 becomes 1. Stick y keeps SDL's sign,
            // positive downwards; an axis definition can turn it with invertStick.
            if (padAxisOf(e.caxis.axis, a)) feed().padAxis(a, float(e.caxis.value) / 32767.0f);
            break;
        }
        case SDL_WINDOWEVENT:
            // Keys released while another window has focus never reach us.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) feed().releaseAll();
            break;
        default:
            break;
    }
}

void SdlInput::applyCursor() {
    // Cursor calls need the video subsystem; without it the flags have no effect on SDL.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    // Only a failed lock is worth a warning; a failed unlock passes silently.
    if (SDL_SetRelativeMouseMode(cursorLocked() ? SDL_TRUE : SDL_FALSE) != 0 && cursorLocked())
        log::warning("Input: cannot lock the cursor: ", SDL_GetError());
    // A locked cursor stays hidden even when cursorVisible() is true.
    SDL_ShowCursor(cursorVisible() && !cursorLocked() ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace ob
