/*
 * Keeps named axes and buttons in two stages: the setters write pending values, latchNamed copies
 * them into the visible state, and the getters read only that state. Names are checked against the
 * declared lists before either side touches the maps. Entries are created by the setters alone, so
 * a valid name that was never set has no entry and reads as 0 or false.
 */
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

float larger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

}  // namespace

bool ScriptedInput::latchNamed(float unscaledDt) {
    // At 3 units per second and a dt of 1/60 the step is 0.05, so a key-driven axis needs 20
    // frames from 0 to 1.
    const float step = kKeyAxisSpeed * unscaledDt;
    bool anyDown = false;
    for (auto& [name, b] : buttons_) {
        b.now = b.pending.latch();
        anyDown = anyDown || b.now.down;
    }
    for (auto& [name, a] : axes_) {
        a.stick = a.stickPending;
        a.direction = a.directionPending;
        // Only the key part ramps; the stick part takes its new value at once. With a stick at 0.5
        // and direction 1, getAxis stays at 0.5 until the ramp passes it, while getAxisRaw gives 1
        // straight away.
        a.keyValue = moveTowards(a.keyValue, static_cast<float>(a.direction), step);
    }
    return anyDown;
}

// --- reads ---

bool ScriptedInput::knownAxis(std::string_view name) const {
    if (declaresAxis(name)) return true;
    reportUnknown("axis", name);
    return false;
}

bool ScriptedInput::knownButton(std::string_view name) const {
    if (declaresButton(name)) return true;
    reportUnknown("button", name);
    return false;
}

const ScriptedInput::Axis* ScriptedInput::findAxis(std::string_view name) const {
    // Null covers two cases, a name that is not declared (reported) and one not yet set (silent);
    // the getters treat both as rest.
    if (!knownAxis(name)) return nullptr;
    auto it = axes_.find(name);
    return it == axes_.end() ? nullptr : &it->second;
}

const SwitchState* ScriptedInput::findButton(std::string_view name) const {
    if (!knownButton(name)) return nullptr;
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : &it->second.now;
}

float ScriptedInput::getAxis(std::string_view name) const {
    const Axis* a = findAxis(name);
    if (!a) return 0.0f;
    // The clamp is applied on reading, so the stored stick value stays as the script gave it: 5
    // reads as 1.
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
    const SwitchState* b = findButton(name);
    return b && b->held;
}
bool ScriptedInput::getButtonDown(std::string_view name) const {
    const SwitchState* b = findButton(name);
    return b && b->down;
}
bool ScriptedInput::getButtonUp(std::string_view name) const {
    const SwitchState* b = findButton(name);
    return b && b->up;
}

// --- script side ---

ScriptedInput::Axis& ScriptedInput::axis(std::string_view name) {
    auto it = axes_.find(name);
    if (it == axes_.end()) it = axes_.emplace(std::string(name), Axis{}).first;
    return it->second;
}

ScriptedInput::Button& ScriptedInput::button(std::string_view name) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), Button{}).first;
    return it->second;
}

void ScriptedInput::setAxis(std::string_view name, float value) {
    // Checked before axis(), which would otherwise create an entry for the rejected name.
    if (!knownAxis(name)) return;
    axis(name).stickPending = value;
}

void ScriptedInput::setAxisKeys(std::string_view name, int direction) {
    if (!knownAxis(name)) return;
    axis(name).directionPending = std::clamp(direction, -1, 1);
}

void ScriptedInput::pressButton(std::string_view name) {
    if (knownButton(name)) button(name).pending.set(true);
}

void ScriptedInput::releaseButton(std::string_view name) {
    if (knownButton(name)) button(name).pending.set(false);
}

void ScriptedInput::touchMove(int fingerId, glm::vec2 position) {
    if (!feed().touchMoved(fingerId, position))
        log::warning("Input: touchMove for finger ", fingerId, ", which is not down");
}

void ScriptedInput::touchUp(int fingerId) {
    if (!feed().touchUp(fingerId))
        log::warning("Input: touchUp for finger ", fingerId, ", which is not down");
}

void ScriptedInput::reset() {
    // Dropping the entries removes pending and latched state together, so named reads return to
    // rest immediately instead of at the next latch.
    axes_.clear();
    buttons_.clear();
    clearDevices();
}

void ScriptedInput::declareNames(const std::vector<std::string>& axes,
                                 const std::vector<std::string>& buttons) {
    // Replaces any earlier list. An empty list lifts the restriction for that kind, since
    // declaresAxis and declaresButton then accept every name.
    declaredAxes_ = NameSet(axes.begin(), axes.end());
    declaredButtons_ = NameSet(buttons.begin(), buttons.end());
    forgetReported();
}

}  // namespace ob
