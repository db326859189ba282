/*
 * Turns the device events collected in the feed into one fixed state per frame, and keeps the
 * cursor flags, telling the source through applyCursor when they change.
 */
#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/log.h"

namespace ob {

void Input::latch(float unscaledDt) {
    // Devices go first because latchNamed expects state() to hold this frame already.
    feed_.latch(state_);
    namedDown_ = latchNamed(std::max(0.0f, unscaledDt));
}

Touch Input::getTouch(int index) const {
    if (index < 0 || index >= touchCount()) return Touch{};
    return state_.touches[std::size_t(index)];
}

void Input::setCursorLocked(bool locked) {
    if (locked == cursorLocked_) return;
    cursorLocked_ = locked;
    applyCursor();
}

void Input::setCursorVisible(bool visible) {
    if (visible == cursorVisible_) return;
    cursorVisible_ = visible;
    applyCursor();
}

void Input::reportUnknown(std::string_view kind, std::string_view name) const {
    // insert reports true only for a new entry, so a name polled each frame is logged once.
    if (reported_.insert(std::string(kind) + " " + std::string(name)).second)
        log::warning("Input: unknown ", kind, " \"", name, "\"");
}

void Input::clearDevices() {
    feed_.clear();
    state_ = InputState{};
    namedDown_ = false;
    // Noted before the reset, so that applyCursor runs only on a real change and sees both
    // defaults.
    const bool cursorChanged = cursorLocked_ || !cursorVisible_;
    cursorLocked_ = false;
    cursorVisible_ = true;
    if (cursorChanged) applyCursor();
}

}  // namespace ob
