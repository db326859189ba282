#include "engine/input/mapped_input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/math.h"

namespace ob {
namespace {

float larger(float a, float b) {
    return std::fabs(b) > std::fabs(a) ? b : a;
}

}  // namespace

MappedInput::MappedInput(InputMap map) {
    setMap(std::move(map));
}

void MappedInput::setMap(InputMap map) {
    map_ = std::move(map);
    axisIndex_.clear();
    buttonIndex_.clear();
    for (std::size_t i = 0; i < map_.axes.size(); ++i) axisIndex_.emplace(map_.axes[i].name, i);
    for (std::size_t i = 0; i < map_.buttons.size(); ++i) buttonIndex_.emplace(map_.buttons[i].name, i);
    axes_.assign(map_.axes.size(), AxisState{});
    buttons_.assign(map_.buttons.size(), ButtonState{});
    warned_.clear();
}

// --- device events ---

void MappedInput::keyEvent(KeyCode key, bool down) {
    const int i = int(key);
    if (i > 0 && i < kKeyCodeCount) keys_[std::size_t(i)].set(down);
}

void MappedInput::mouseMoved(glm::vec2 position, glm::vec2 delta) {
    mousePending_ = position;
    motionPending_ += delta;
}

void MappedInput::wheelMoved(float steps) {
    wheelPending_ += steps;
}

void MappedInput::padButtonEvent(GamepadButton button, bool down) {
    const int i = int(button);
    if (i >= 0 && i < kGamepadButtonCount) pad_[std::size_t(i)].set(down);
}

void MappedInput::padAxisEvent(GamepadAxis axis, float value) {
    const int i = int(axis);
    if (i >= 0 && i < kGamepadAxisCount) padAxes_[std::size_t(i)] = std::clamp(value, -1.0f, 1.0f);
}

MappedInput::Finger* MappedInput::activeFinger(long long key) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(),
                           [key](const Finger& f) { return f.key == key && !f.released; });
    return it == fingers_.end() ? nullptr : &*it;
}

void MappedInput::touchDown(long long key, glm::vec2 position) {
    if (Finger* f = activeFinger(key)) {
        f->position = position;
        return;
    }
    // The lowest id no finger holds (one whose end has been reported is gone by the next latch), so ids
    // stay small and are reused like a phone's.
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [id](const Finger& f) { return f.id == id && !f.ended; }))
        ++id;
    Finger f;
    f.key = key;
    f.id = id;
    f.position = f.latchedPosition = position;
    fingers_.push_back(f);
}

void MappedInput::touchMoved(long long key, glm::vec2 position) {
    if (Finger* f = activeFinger(key)) f->position = position;
}

void MappedInput::touchUp(long long key, bool canceled) {
    if (Finger* f = activeFinger(key)) {
        f->released = true;
        f->canceled = canceled;
    }
}

void MappedInput::releaseAll() {
    for (Switch& k : keys_) k.set(false);
    for (Switch& b : pad_) b.set(false);
    padAxes_.fill(0.0f);
    for (Finger& f : fingers_)
        if (!f.released) f.released = f.canceled = true;
}

// --- latch ---

float MappedInput::stickValue(const AxisDef& def) const {
    if (!def.hasStick) return 0.0f;
    float v = padAxes_[std::size_t(def.stick)];
    const float dz = std::clamp(def.deadZone, 0.0f, 0.95f);
    const float mag = std::fabs(v);
    v = mag < dz ? 0.0f : std::copysign((mag - dz) / (1.0f - dz), v);
    if (def.invertStick) v = -v;
    return v * def.stickScale;
}

void MappedInput::latch(float dt) {
    dt = std::max(0.0f, dt);
    anyKeyDown_ = false;
    for (Switch& k : keys_) {
        k.latch();
        anyKeyDown_ = anyKeyDown_ || k.down;
    }
    for (Switch& b : pad_) {
        b.latch();
        anyKeyDown_ = anyKeyDown_ || b.down;
    }
    mousePosition_ = mousePending_;
    motion_ = motionPending_;
    wheel_ = wheelPending_;
    motionPending_ = glm::vec2(0.0f);
    wheelPending_ = 0.0f;

    const auto keyHeld = [&](const std::vector<KeyCode>& ks) {
        return std::any_of(ks.begin(), ks.end(), [&](KeyCode k) { return keys_[std::size_t(k)].held; });
    };
    const auto padHeld = [&](const std::vector<GamepadButton>& bs) {
        return std::any_of(bs.begin(), bs.end(), [&](GamepadButton b) { return pad_[std::size_t(b)].held; });
    };

    for (std::size_t i = 0; i < map_.axes.size(); ++i) {
        const AxisDef& def = map_.axes[i];
        AxisState& s = axes_[i];
        const float dir = float(int(keyHeld(def.positive) || padHeld(def.padPositive)) -
                                int(keyHeld(def.negative) || padHeld(def.padNegative)));
        s.keyValue = def.speed > 0.0f ? moveTowards(s.keyValue, dir, def.speed * dt) : dir;
        float pointer = 0.0f;
        switch (def.mouse) {
            case MouseAxis::None:
                break;
            case MouseAxis::X:
                pointer = motion_.x * def.mouseScale;
                break;
            case MouseAxis::Y:
                pointer = motion_.y * def.mouseScale;
                break;
            case MouseAxis::Wheel:
                pointer = wheel_ * def.mouseScale;
                break;
        }
        const float stick = stickValue(def);
        s.value = larger(larger(s.keyValue, stick), pointer);
        s.raw = larger(larger(dir, stick), pointer);
    }

    for (std::size_t i = 0; i < map_.buttons.size(); ++i) {
        const ButtonDef& def = map_.buttons[i];
        ButtonState& s = buttons_[i];
        const bool triggers = std::any_of(def.padAxes.begin(), def.padAxes.end(),
                                          [&](GamepadAxis a) { return padAxes_[std::size_t(a)] > 0.5f; });
        const bool now = keyHeld(def.keys) || padHeld(def.pad) || triggers;
        const bool edge = std::any_of(def.keys.begin(), def.keys.end(),
                                      [&](KeyCode k) { return keys_[std::size_t(k)].down; }) ||
                          std::any_of(def.pad.begin(), def.pad.end(),
                                      [&](GamepadButton b) { return pad_[std::size_t(b)].down; });
        // A tap shorter than a frame still shows its Down and its Up.
        s.down = !s.held && (now || edge);
        s.up = (s.held && !now) || (s.down && !now);
        anyKeyDown_ = anyKeyDown_ || s.down;
        s.held = now;
    }

    std::erase_if(fingers_, [](const Finger& f) { return f.ended; });
    touches_.clear();
    for (Finger& f : fingers_) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        if (!f.began) {
            t.phase = TouchPhase::Began;
            f.began = true;
            anyKeyDown_ = true;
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
        touches_.push_back(t);
    }
}

// --- reads ---

const MappedInput::AxisState* MappedInput::axis(std::string_view name) const {
    if (auto it = axisIndex_.find(name); it != axisIndex_.end()) return &axes_[it->second];
    if (warned_.insert("axis " + std::string(name)).second)
        log::warning("Input: unknown axis \"", name, "\"");
    return nullptr;
}

const MappedInput::ButtonState* MappedInput::button(std::string_view name) const {
    if (auto it = buttonIndex_.find(name); it != buttonIndex_.end()) return &buttons_[it->second];
    if (warned_.insert("button " + std::string(name)).second)
        log::warning("Input: unknown button \"", name, "\"");
    return nullptr;
}

float MappedInput::getAxis(std::string_view name) const {
    const AxisState* a = axis(name);
    return a ? a->value : 0.0f;
}
float MappedInput::getAxisRaw(std::string_view name) const {
    const AxisState* a = axis(name);
    return a ? a->raw : 0.0f;
}
bool MappedInput::getButton(std::string_view name) const {
    const ButtonState* b = button(name);
    return b && b->held;
}
bool MappedInput::getButtonDown(std::string_view name) const {
    const ButtonState* b = button(name);
    return b && b->down;
}
bool MappedInput::getButtonUp(std::string_view name) const {
    const ButtonState* b = button(name);
    return b && b->up;
}

const MappedInput::Switch* MappedInput::keySwitch(KeyCode key) const {
    const int i = int(key);
    return i > 0 && i < kKeyCodeCount ? &keys_[std::size_t(i)] : nullptr;
}

bool MappedInput::getKey(KeyCode k) const {
    const Switch* s = keySwitch(k);
    return s && s->held;
}
bool MappedInput::getKeyDown(KeyCode k) const {
    const Switch* s = keySwitch(k);
    return s && s->down;
}
bool MappedInput::getKeyUp(KeyCode k) const {
    const Switch* s = keySwitch(k);
    return s && s->up;
}
bool MappedInput::getMouseButton(int b) const {
    return getKey(mouseButtonKey(b));
}
bool MappedInput::getMouseButtonDown(int b) const {
    return getKeyDown(mouseButtonKey(b));
}
bool MappedInput::getMouseButtonUp(int b) const {
    return getKeyUp(mouseButtonKey(b));
}

Touch MappedInput::getTouch(int index) const {
    if (index < 0 || index >= touchCount()) return Touch{};
    return touches_[std::size_t(index)];
}

void MappedInput::setCursorLocked(bool locked) {
    if (locked == cursorLocked_) return;
    cursorLocked_ = locked;
    applyCursor();
}

void MappedInput::setCursorVisible(bool visible) {
    if (visible == cursorVisible_) return;
    cursorVisible_ = visible;
    applyCursor();
}

}  // namespace ob
