/*
 * Collects device events as they arrive and turns them into one frame's InputState when latch() is
 * called. Keys, buttons, pad axes and fingers hold their state across latches, while pointer
 * motion and wheel steps are sums that a latch hands over and zeroes. Fingers sit in a vector,
 * with down_ mapping a caller's key to an index in it, so the two have to change together. Over
 * successive latches a finger shows as Began, then Moved or Stationary, then Ended or Canceled,
 * and the latch after that drops it.
 */
#include "engine/input/input_feed.h"

#include <algorithm>

namespace ob {

void InputFeed::key(KeyCode key, bool down) {
    const int i = int(key);
    // Index 0 is turned away along with out-of-range codes, so slot 0 is never pressed.
    if (i > 0 && i < kKeyCodeCount) keys_[std::size_t(i)].set(down);
}

void InputFeed::mouseMoved(glm::vec2 position, glm::vec2 delta) {
    mouse_ = position;
    // Two events with deltas (3, 0) and (2, 1) before a latch give a mouseDelta of (5, 1), while
    // the position is simply the last one.
    motion_ += delta;
}

void InputFeed::wheelMoved(float steps) { wheel_ += steps; }

void InputFeed::padButton(GamepadButton button, bool down) {
    const int i = int(button);
    if (i >= 0 && i < kGamepadButtonCount) pad_[std::size_t(i)].set(down);
}

void InputFeed::padAxis(GamepadAxis axis, float value) {
    const int i = int(axis);
    if (i >= 0 && i < kGamepadAxisCount) padAxes_[std::size_t(i)] = std::clamp(value, -1.0f, 1.0f);
}

// The pointer goes into fingers_, so it holds only until a finger is added or erased.
InputFeed::Finger* InputFeed::downFinger(long long key) {
    auto it = down_.find(key);
    return it == down_.end() ? nullptr : &fingers_[it->second];
}

// With n fingers there are n + 1 slots, so one is still false and the search cannot run off the
// end. Ids 0 and 2 held by two fingers mark slots 0 and 2 of three, giving 1.
int InputFeed::freeFingerId() const {
    // A finger whose end has been reported is gone by the next latch, so its id is free already.
    std::vector<bool> taken(fingers_.size() + 1, false);
    for (const Finger& f : fingers_)
        if (!f.ended && f.id >= 0 && std::size_t(f.id) < taken.size()) taken[std::size_t(f.id)] = true;
    return int(std::find(taken.begin(), taken.end(), false) - taken.begin());
}

void InputFeed::touchDown(long long key, glm::vec2 position, int fingerId) {
    if (Finger* f = downFinger(key)) {
        f->position = position;
        return;
    }
    Finger f;
    f.key = key;
    f.id = fingerId == kAnyFingerId ? freeFingerId() : fingerId;
    f.position = f.latchedPosition = position;
    // Before the push_back, size() is the index the new finger will get.
    down_.emplace(key, fingers_.size());
    fingers_.push_back(f);
}

bool InputFeed::touchMoved(long long key, glm::vec2 position) {
    Finger* f = downFinger(key);
    if (f) f->position = position;
    return f != nullptr;
}

bool InputFeed::touchUp(long long key, bool canceled) {
    Finger* f = downFinger(key);
    if (!f) return false;
    f->released = true;
    f->canceled = canceled;
    // The finger stays in fingers_ so its end can be reported, but its key is free at once: a new
    // touchDown with it starts a second Finger.
    down_.erase(key);
    return true;
}

void InputFeed::releaseAll() {
    for (InputSwitch& k : keys_) k.set(false);
    for (InputSwitch& b : pad_) b.set(false);
    padAxes_.fill(0.0f);
    // A finger already lifted keeps its own flag, so it still reports Ended, not Canceled.
    for (Finger& f : fingers_)
        if (!f.released) f.released = f.canceled = true;
    down_.clear();
}

void InputFeed::clear() { *this = InputFeed{}; }

void InputFeed::latch(InputState& out) {
    out.anyDown = false;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        out.keys[i] = keys_[i].latch();
        out.anyDown = out.anyDown || out.keys[i].down;
    }
    for (std::size_t i = 0; i < pad_.size(); ++i) {
        out.padButtons[i] = pad_[i].latch();
        out.anyDown = out.anyDown || out.padButtons[i].down;
    }
    out.padAxes = padAxes_;
    out.mousePosition = mouse_;
    out.mouseDelta = motion_;
    out.wheel = wheel_;
    motion_ = glm::vec2(0.0f);
    wheel_ = 0.0f;

    // Erasing shifts the later fingers down, which makes the indices in down_ stale; the map is
    // emptied and filled again in the loop below.
    std::erase_if(fingers_, [](const Finger& f) { return f.ended; });
    down_.clear();
    out.touches.clear();
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        Finger& f = fingers_[i];
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        // Began comes first even if the finger was lifted meanwhile; the release then waits for
        // the next latch, so a quick tap spans two frames.
        if (!f.began) {
            t.phase = TouchPhase::Began;
            f.began = true;
            out.anyDown = true;
        } else {
            t.deltaPosition = f.position - f.latchedPosition;
            if (f.released) {
                t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
                f.ended = true;
            } else {
                t.phase = t.deltaPosition != glm::vec2(0.0f) ? TouchPhase::Moved : TouchPhase::Stationary;
            }
        }
        f.latchedPosition = f.position;
        if (!f.released) down_.emplace(f.key, i);
        out.touches.push_back(t);
    }
}

}  // namespace ob
