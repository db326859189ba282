/*
 * Computes named axes and buttons from device state once per latch and serves them by name until
 * the next one. setMap sizes the state vectors to match the map's lists, so one index reaches both
 * a definition and its state; latchNamed walks them in that order, and the getters find the index
 * through the name maps. An unknown name is reported and reads as 0 or false.
 */
#include "engine/input/mapped_input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"

namespace ob {
namespace {

// Picks by magnitude but keeps the sign: -0.8 beats 0.5. On a tie the first argument stays.
float larger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

}  // namespace

MappedInput::MappedInput(InputMap map) { setMap(std::move(map)); }

void MappedInput::setMap(InputMap map) {
    map_ = std::move(map);
    axisIndex_.clear();
    buttonIndex_.clear();
    // emplace keeps the first entry when a name appears twice; the later one is still latched but
    // cannot be reached by name.
    for (std::size_t i = 0; i < map_.axes.size(); ++i) axisIndex_.emplace(map_.axes[i].name, i);
    for (std::size_t i = 0; i < map_.buttons.size(); ++i) buttonIndex_.emplace(map_.buttons[i].name, i);
    axes_.assign(map_.axes.size(), AxisState{});
    buttons_.assign(map_.buttons.size(), SwitchState{});
    forgetReported();
}

float MappedInput::stickValue(const AxisDef& def) const {
    if (!def.hasStick) return 0.0f;
    float v = state().padAxis(def.stick);
    // The cap of 0.95 keeps the divisor below at 0.05 or more. Past the dead zone the remaining
    // travel is stretched to start at 0: with a zone of 0.2, a reading of 0.6 gives (0.6 - 0.2) /
    // 0.8 = 0.5, and 1 stays 1.
    const float dz = std::clamp(def.deadZone, 0.0f, 0.95f);
    const float mag = std::fabs(v);
    v = mag < dz ? 0.0f : std::copysign((mag - dz) / (1.0f - dz), v);
    if (def.invertStick) v = -v;
    return v * def.stickScale;
}

bool MappedInput::latchNamed(float dt) {
    const InputState& in = state();
    const auto keyHeld = [&](const std::vector<KeyCode>& ks) {
        return std::any_of(ks.begin(), ks.end(), [&](KeyCode k) { return in.key(k).held; });
    };
    const auto padHeld = [&](const std::vector<GamepadButton>& bs) {
        return std::any_of(bs.begin(), bs.end(), [&](GamepadButton b) { return in.padButton(b).held; });
    };

    for (std::size_t i = 0; i < map_.axes.size(); ++i) {
        const AxisDef& def = map_.axes[i];
        AxisState& s = axes_[i];
        // Keys and pad buttons on the same side count once, and opposite sides cancel to 0.
        const float dir = float(int(keyHeld(def.positive) || padHeld(def.padPositive)) -
                                int(keyHeld(def.negative) || padHeld(def.padNegative)));
        // At speed 3 and dt 0.1 the value moves by at most 0.3 towards dir; a speed of 0 or less
        // jumps there at once.
        s.keyValue = def.speed > 0.0f ? moveTowards(s.keyValue, dir, def.speed * dt) : dir;
        float pointer = 0.0f;
        switch (def.mouse) {
            case MouseAxis::None:
                break;
            case MouseAxis::X:
                pointer = in.mouseDelta.x * def.mouseScale;
                break;
            case MouseAxis::Y:
                pointer = in.mouseDelta.y * def.mouseScale;
                break;
            case MouseAxis::Wheel:
                pointer = in.wheel * def.mouseScale;
                break;
        }
        const float stick = stickValue(def);
        // Value and raw differ only in the key part, ramped or immediate; raw keeps the stick's
        // dead zone and scale.
        s.value = larger(larger(s.keyValue, stick), pointer);
        s.raw = larger(larger(dir, stick), pointer);
    }

    bool anyDown = false;
    for (std::size_t i = 0; i < map_.buttons.size(); ++i) {
        const ButtonDef& def = map_.buttons[i];
        SwitchState& s = buttons_[i];
        const bool triggers = std::any_of(def.padAxes.begin(), def.padAxes.end(),
                                          [&](GamepadAxis a) { return in.padAxis(a) > 0.5f; });
        const bool now = keyHeld(def.keys) || padHeld(def.pad) || triggers;
        const bool edge =
            std::any_of(def.keys.begin(), def.keys.end(), [&](KeyCode k) { return in.key(k).down; }) ||
            std::any_of(def.pad.begin(), def.pad.end(),
                        [&](GamepadButton b) { return in.padButton(b).down; });
        // A tap shorter than a frame still shows its Down and its Up.
        s.down = !s.held && (now || edge);
        // For a tap within one frame, held and now are false but edge is true, so down and up are
        // both set and held stays false. Both tests need the previous frame's held, which is why
        // it is overwritten last.
        s.up = (s.held && !now) || (s.down && !now);
        anyDown = anyDown || s.down;
        s.held = now;
    }
    return anyDown;
}

// --- reads ---

const MappedInput::AxisState* MappedInput::axis(std::string_view name) const {
    if (auto it = axisIndex_.find(name); it != axisIndex_.end()) return &axes_[it->second];
    reportUnknown("axis", name);
    return nullptr;
}

const SwitchState* MappedInput::button(std::string_view name) const {
    if (auto it = buttonIndex_.find(name); it != buttonIndex_.end()) return &buttons_[it->second];
    reportUnknown("button", name);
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
    const SwitchState* b = button(name);
    return b && b->held;
}
bool MappedInput::getButtonDown(std::string_view name) const {
    const SwitchState* b = button(name);
    return b && b->down;
}
bool MappedInput::getButtonUp(std::string_view name) const {
    const SwitchState* b = button(name);
    return b && b->up;
}

}  // namespace ob
