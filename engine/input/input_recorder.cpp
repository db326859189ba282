/*
 * Writes the live input of each frame to a file as script actions by comparing what the source
 * shows with what was last seen. platformEvents() does this once a frame and also keeps the script
 * clock, which starts at 0 in the first frame it runs. Axes, pointer and window size are written
 * when they change. A key or button is remembered when pressed and written as one line with its
 * hold when released, so lines are not in time order; the script reader sorts them. The destructor
 * writes what is still held.
 */
#include "engine/input/input_recorder.h"

#include <cmath>

#include "engine/render/render_system.h"

namespace ob {
namespace {

// A hold from `since` that the player lets go of in the frame at `until`, not one later: its end,
// since + hold, must not pass `until` by a rounding.
double holdUntil(double since, double until) {
    // The player lets go once its clock reaches since + hold. The subtraction can round up, so
    // hold is stepped down one double at a time until the sum no longer passes until.
    double hold = until - since;
    while (hold > 0.0 && since + hold > until) hold = std::nextafter(hold, 0.0);
    return hold;
}

// Stationary would fall to Move as well, but the caller skips such touches.
ScriptAction::Phase phaseOf(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began:
            return ScriptAction::Phase::Down;
        case TouchPhase::Ended:
            return ScriptAction::Phase::Up;
        case TouchPhase::Canceled:
            return ScriptAction::Phase::Cancel;
        default:
            return ScriptAction::Phase::Move;
    }
}

ScriptAction actionOf(ScriptAction::Kind kind, double at) {
    ScriptAction a;
    a.kind = kind;
    a.at = at;
    return a;
}

// The time of 0 is a stand-by: switched() sets at and hold before the action is written.
ScriptAction keyAction(KeyCode key) {
    ScriptAction a = actionOf(ScriptAction::Kind::Key, 0.0);
    a.key = key;
    return a;
}

ScriptAction buttonAction(const std::string& name) {
    ScriptAction a = actionOf(ScriptAction::Kind::Button, 0.0);
    a.name = name;
    return a;
}

}  // namespace

// -1 marks a free button or key, because 0 is a real press time. The vectors are matched to the
// map's axes and buttons by index, so those lists must keep their size and order while the
// recorder lives.
InputRecorder::InputRecorder(Engine& engine, const MappedInput& source)
    : engine_(engine),
      source_(source),
      axes_(source.map().axes.size(), 0.0f),
      buttonsSince_(source.map().buttons.size(), -1.0) {
    keysSince_.fill(-1.0);
    engine_.addSystem(this);
}

InputRecorder::~InputRecorder() {
    engine_.removeSystem(this);
    if (!out_.is_open()) return;
    // Let go at the last frame, so the replay does not end with a key stuck down.
    const std::vector<ButtonDef>& buttons = source_.map().buttons;
    // A made-up release edge closes each open hold; entries below 0 are skipped by switched(). A
    // key pressed at 2.0 with the last frame at 3.5 is written with a hold of 1.5.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        switched(SwitchState{false, false, true}, buttonsSince_[i], previous_, buttonAction(buttons[i].name));
    for (int k = 1; k < kKeyCodeCount; ++k)
        switched(SwitchState{false, false, true}, keysSince_[std::size_t(k)], previous_,
                 keyAction(KeyCode(k)));
    out_.flush();
}

bool InputRecorder::open(const std::string& path, std::string& error) {
    out_.open(path, std::ios::out | std::ios::trunc);
    if (!out_) {
        error = path + ": cannot be written";
        return false;
    }
    out_ << "# The window's input, recorded by outbreak --record; replay with the same --seed, --fixed-dt"
            " and --size.\n";
    return true;
}

void InputRecorder::write(const ScriptAction& a) {
    ScriptAction quiet = a;
    // Quiet stops the player from emitting its own trace lines for these kinds, which would
    // otherwise be extra in the replay. Pointer, finger, focus and resize have no such line.
    quiet.quiet = a.kind == ScriptAction::Kind::Key || a.kind == ScriptAction::Kind::Button ||
                  a.kind == ScriptAction::Kind::Axis;
    out_ << formatScriptAction(quiet) << '\n';
}

void InputRecorder::switched(const SwitchState& s, double& since, double at, ScriptAction a) {
    // The release is handled before the press, so when one frame shows both, the old hold is
    // written with its own start before since is set for the new one.
    if (s.up && since >= 0.0) {
        a.at = since;
        a.hold = holdUntil(since, at);
        write(a);
        since = -1.0;
    }
    if (!s.down) return;
    if (s.held) {
        since = at;
        return;
    }
    // Down and up between two frames: the replay lets go in the same frame.
    a.at = at;
    a.hold = 0.0;
    write(a);
}

void InputRecorder::platformEvents(Engine& engine) {
    const double now = started_ ? engine.clockNow() - t0_ : 0.0;
    if (!started_) {
        started_ = true;
        t0_ = engine.clockNow();
    }
    // With frames at 0, 0.02 and 0.04, a press seen in the last one is written at 0.02. The clock
    // moves on even with no file open, so times still count from the first frame.
    const double at = previous_;
    previous_ = now;
    if (!out_.is_open()) {
        focusChanges_.clear();
        return;
    }

    for (bool focused : focusChanges_) {
        ScriptAction a = actionOf(ScriptAction::Kind::Focus, now);
        a.focused = focused;
        write(a);
    }
    focusChanges_.clear();
    if (const RenderSystem* r = RenderSystem::current()) {
        const glm::ivec2 size = r->screenSize();
        // The first size seen is only remembered, as there is nothing yet for it to differ from.
        if (screen_ != glm::ivec2(0) && size != screen_) {
            ScriptAction a = actionOf(ScriptAction::Kind::Resize, at);
            a.size = size;
            write(a);
        }
        screen_ = size;
    }

    const InputMap& map = source_.map();
    for (std::size_t i = 0; i < map.axes.size(); ++i) {
        const float v = source_.getAxis(map.axes[i].name);
        if (v == axes_[i]) continue;
        axes_[i] = v;
        ScriptAction a = actionOf(ScriptAction::Kind::Axis, at);
        // A negative hold means the value stays until the axis's next line.
        a.hold = -1.0;
        a.name = map.axes[i].name;
        a.value = v;
        write(a);
    }
    for (std::size_t i = 0; i < map.buttons.size(); ++i) {
        const std::string& name = map.buttons[i].name;
        switched(SwitchState{source_.getButton(name), source_.getButtonDown(name), source_.getButtonUp(name)},
                 buttonsSince_[i], at, buttonAction(name));
    }
    const InputState& state = source_.state();
    for (int k = 1; k < kKeyCodeCount; ++k)
        switched(state.keys[std::size_t(k)], keysSince_[std::size_t(k)], at, keyAction(KeyCode(k)));
    if (state.mousePosition != pointer_) {
        pointer_ = state.mousePosition;
        ScriptAction a = actionOf(ScriptAction::Kind::Pointer, at);
        a.point = pointer_;
        write(a);
    }
    for (const Touch& t : state.touches) {
        // A finger at rest needs no line, because a played finger stays where its last action put
        // it.
        if (t.phase == TouchPhase::Stationary) continue;
        ScriptAction a = actionOf(ScriptAction::Kind::Finger, at);
        a.point = t.position;
        a.finger = t.fingerId;
        a.phase = phaseOf(t.phase);
        write(a);
    }
}

}  // namespace ob
