#include "engine/input/scripted_input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/math.h"

namespace ob {
namespace {

// Pointer-movement axes report deltas, which have no natural bound.
bool isUnboundedAxis(std::string_view name) {
    return name == "Mouse X" || name == "Mouse Y" || name == "Mouse ScrollWheel";
}

float larger(float a, float b) {
    return std::fabs(b) > std::fabs(a) ? b : a;
}

}  // namespace

void ScriptedInput::beginFrame(float unscaledDt) {
    float step = kKeyAxisSpeed * std::max(0.0f, unscaledDt);
    anyKeyDown_ = false;

    for (Switch& k : keys_) {
        k.latch();
        anyKeyDown_ = anyKeyDown_ || k.down;
    }
    for (auto& [name, b] : buttons_) {
        b.latch();
        anyKeyDown_ = anyKeyDown_ || b.down;
    }
    for (auto& [name, a] : axes_) {
        a.stick = a.stickPending;
        a.direction = a.directionPending;
        a.keyValue = moveTowards(a.keyValue, static_cast<float>(a.direction), step);
    }
    mousePosition_ = mousePending_;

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
                t.phase = TouchPhase::Ended;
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

bool ScriptedInput::knownAxis(std::string_view name) const {
    if (declaredAxes_.empty() || declaredAxes_.contains(name)) return true;
    if (warned_.insert("axis " + std::string(name)).second)
        log::warning("Input: unknown axis \"", name, "\"");
    return false;
}

bool ScriptedInput::knownButton(std::string_view name) const {
    if (declaredButtons_.empty() || declaredButtons_.contains(name)) return true;
    if (warned_.insert("button " + std::string(name)).second) {
        log::warning("Input: unknown button \"", name, "\"");
    }
    return false;
}

const ScriptedInput::Axis* ScriptedInput::findAxis(std::string_view name) const {
    if (!knownAxis(name)) return nullptr;
    auto it = axes_.find(name);
    return it == axes_.end() ? nullptr : &it->second;
}

const ScriptedInput::Switch* ScriptedInput::findButton(std::string_view name) const {
    if (!knownButton(name)) return nullptr;
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : &it->second;
}

float ScriptedInput::getAxis(std::string_view name) const {
    const Axis* a = findAxis(name);
    if (!a) return 0.0f;
    float stick = isUnboundedAxis(name) ? a->stick : std::clamp(a->stick, -1.0f, 1.0f);
    return larger(stick, a->keyValue);
}

float ScriptedInput::getAxisRaw(std::string_view name) const {
    const Axis* a = findAxis(name);
    if (!a) return 0.0f;
    float stick = isUnboundedAxis(name) ? a->stick : std::clamp(a->stick, -1.0f, 1.0f);
    return larger(stick, static_cast<float>(a->direction));
}

bool ScriptedInput::getButton(std::string_view name) const {
    const Switch* b = findButton(name);
    return b && b->held;
}
bool ScriptedInput::getButtonDown(std::string_view name) const {
    const Switch* b = findButton(name);
    return b && b->down;
}
bool ScriptedInput::getButtonUp(std::string_view name) const {
    const Switch* b = findButton(name);
    return b && b->up;
}

const ScriptedInput::Switch* ScriptedInput::key(KeyCode key) const {
    auto i = static_cast<int>(key);
    if (i <= 0 || i >= kKeyCodeCount) return nullptr;
    return &keys_[i];
}

bool ScriptedInput::getKey(KeyCode k) const {
    const Switch* s = key(k);
    return s && s->held;
}
bool ScriptedInput::getKeyDown(KeyCode k) const {
    const Switch* s = key(k);
    return s && s->down;
}
bool ScriptedInput::getKeyUp(KeyCode k) const {
    const Switch* s = key(k);
    return s && s->up;
}

bool ScriptedInput::getMouseButton(int button) const {
    return getKey(mouseButtonKey(button));
}
bool ScriptedInput::getMouseButtonDown(int button) const {
    return getKeyDown(mouseButtonKey(button));
}
bool ScriptedInput::getMouseButtonUp(int button) const {
    return getKeyUp(mouseButtonKey(button));
}

Touch ScriptedInput::getTouch(int index) const {
    if (index < 0 || index >= touchCount()) return Touch{};
    return touches_[static_cast<std::size_t>(index)];
}

// --- script side ---

ScriptedInput::Axis& ScriptedInput::axis(std::string_view name) {
    auto it = axes_.find(name);
    if (it == axes_.end()) it = axes_.emplace(std::string(name), Axis{}).first;
    return it->second;
}

ScriptedInput::Switch& ScriptedInput::button(std::string_view name) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), Switch{}).first;
    return it->second;
}

void ScriptedInput::setAxis(std::string_view name, float value) {
    if (!knownAxis(name)) return;
    axis(name).stickPending = value;
}

void ScriptedInput::setAxisKeys(std::string_view name, int direction) {
    if (!knownAxis(name)) return;
    axis(name).directionPending = std::clamp(direction, -1, 1);
}

void ScriptedInput::pressButton(std::string_view name) {
    if (knownButton(name)) button(name).set(true);
}

void ScriptedInput::releaseButton(std::string_view name) {
    if (knownButton(name)) button(name).set(false);
}

void ScriptedInput::pressKey(KeyCode k) {
    if (key(k)) keys_[static_cast<std::size_t>(k)].set(true);
}

void ScriptedInput::releaseKey(KeyCode k) {
    if (key(k)) keys_[static_cast<std::size_t>(k)].set(false);
}

void ScriptedInput::setMousePosition(glm::vec2 position) {
    mousePending_ = position;
}

ScriptedInput::Finger* ScriptedInput::activeFinger(int id) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(),
                           [id](const Finger& f) { return f.id == id && !f.released; });
    return it == fingers_.end() ? nullptr : &*it;
}

void ScriptedInput::touchDown(int fingerId, glm::vec2 position) {
    if (Finger* f = activeFinger(fingerId)) {
        f->position = position;
        return;
    }
    Finger f;
    f.id = fingerId;
    f.position = f.latchedPosition = position;
    fingers_.push_back(f);
}

void ScriptedInput::touchMove(int fingerId, glm::vec2 position) {
    Finger* f = activeFinger(fingerId);
    if (!f) {
        log::warning("Input: touchMove for finger ", fingerId, ", which is not down");
        return;
    }
    f->position = position;
}

void ScriptedInput::touchUp(int fingerId) {
    Finger* f = activeFinger(fingerId);
    if (!f) {
        log::warning("Input: touchUp for finger ", fingerId, ", which is not down");
        return;
    }
    f->released = true;
}

void ScriptedInput::reset() {
    axes_.clear();
    buttons_.clear();
    keys_.fill(Switch{});
    fingers_.clear();
    touches_.clear();
    mousePending_ = mousePosition_ = glm::vec2(0.0f);
    anyKeyDown_ = false;
    cursorLocked_ = false;
    cursorVisible_ = true;
}

void ScriptedInput::declareNames(const std::vector<std::string>& axes,
                                 const std::vector<std::string>& buttons) {
    declaredAxes_ = NameSet(axes.begin(), axes.end());
    declaredButtons_ = NameSet(buttons.begin(), buttons.end());
    warned_.clear();
}

}  // namespace ob
