/*
 * Reads timed input actions from YAML, formats an action back into one line of that YAML, and
 * plays a list of them into the engine's scripted input source. ScriptReader checks each entry and
 * sorts the list by time. InputScriptPlayer runs as an engine system: each frame it ends holds
 * that are over, moves drags along, then starts the actions now due. Actions that last wait in
 * active_ between start() and finish(). The player switches to the scripted source when it is
 * built and ends that a few frames after its list is done, or when destroyed.
 */
#include "engine/input/input_script.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/input/input_system.h"
#include "engine/render/render_system.h"
#include "engine/scene/yaml_document.h"
#include "engine/ui/rect_transform.h"

namespace ob {
namespace {

// Methods return false once they have written a located message to error, and the first failure
// ends the read. The what arguments name the field in that message.
struct ScriptReader {
    const std::string& file;
    std::string& error;

    bool fail(yaml::Mark m, const std::string& message) {
        error = yaml::errorAt(file, m, message);
        return false;
    }
    bool seconds(const yaml::Node& n, double& out, const char* what) {
        std::string why;
        if (!n.asFloat(out, why)) return fail(n.mark(), std::string(what) + ": " + why);
        if (out < 0.0) return fail(n.mark(), std::string(what) + " must not be negative");
        return true;
    }
    bool name(const yaml::Node& n, std::string& out, const char* what) {
        std::string why;
        if (!n.asString(out, why)) return fail(n.mark(), std::string(what) + ": " + why);
        // An empty name is caught here, where its place in the file is known, instead of failing
        // as a lookup during play.
        if (out.empty()) return fail(n.mark(), std::string(what) + " needs a name");
        return true;
    }

    bool point(const yaml::Node& n, glm::vec2& out, const char* what) {
        // The length is checked before the elements are indexed, and a bad coordinate is reported
        // at its own position, not the list's.
        if (!n.isSequence() || n.size() != 2)
            return fail(n.mark(), std::string(what) + ": expected [x, y] (pixels), found " + n.describe());
        for (std::size_t i = 0; i < 2; ++i) {
            std::string why;
            if (!n[i].asFloat32(out[int(i)], why)) return fail(n[i].mark(), std::string(what) + ": " + why);
        }
        return true;
    }

    bool size(const yaml::Node& n, glm::ivec2& out) {
        if (!n.isSequence() || n.size() != 2)
            return fail(n.mark(), "resize: expected [width, height] (pixels), found " + n.describe());
        for (std::size_t i = 0; i < 2; ++i) {
            std::string why;
            std::int32_t v = 0;
            if (!n[i].asInt32(v, why)) return fail(n[i].mark(), "resize: " + why);
            if (v < 1) return fail(n[i].mark(), "resize: a size is at least 1 pixel");
            out[int(i)] = v;
        }
        return true;
    }

    bool action(const yaml::Node& n, ScriptAction& a) {
        if (!n.isMapping())
            return fail(n.mark(), "expected an action like {at: 1, tap: Name}, found " + n.describe());
        // Kept for the errors that widgetCentre() and missingName() log during play, long after
        // the document is gone.
        a.line = n.mark().line;
        const yaml::Node* at = n.find("at");
        if (!at) return fail(n.mark(), "an action needs `at` (seconds from the start)");
        if (!seconds(*at, a.at, "at")) return false;

        struct KindName {
            const char* key;
            ScriptAction::Kind kind;
            std::vector<const char*> extras;
        };
        // Each row gives an action's key, its kind and the other fields it may carry besides at.
        // An extra listed here is only permitted; whether it is required is decided further down.
        static const std::vector<KindName> kKinds = {
            {"tap", ScriptAction::Kind::Tap, {}},
            {"press", ScriptAction::Kind::Press, {"hold"}},
            {"drag", ScriptAction::Kind::Drag, {"by", "over"}},
            {"key", ScriptAction::Kind::Key, {"hold", "quiet"}},
            {"button", ScriptAction::Kind::Button, {"hold", "quiet"}},
            {"axis", ScriptAction::Kind::Axis, {"value", "hold", "quiet"}},
            {"pointer", ScriptAction::Kind::Pointer, {}},
            {"finger", ScriptAction::Kind::Finger, {"down", "move", "up", "cancel"}},
            {"focus", ScriptAction::Kind::Focus, {}},
            {"resize", ScriptAction::Kind::Resize, {}},
            {"quit", ScriptAction::Kind::Quit, {}},
        };
        const KindName* kind = nullptr;
        const yaml::MapEntry* kindEntry = nullptr;
        // The scan goes through all entries instead of stopping at the first match, so {at: 1,
        // tap: A, key: Space} is reported as two actions in one.
        for (const yaml::MapEntry& e : n.entries()) {
            for (const KindName& k : kKinds) {
                if (e.key != k.key) continue;
                if (kind)
                    return fail(e.keyMark, "one action per entry (`" + std::string(kind->key) + "` and `" +
                                               std::string(e.key) + "`)");
                kind = &k;
                kindEntry = &e;
            }
        }
        if (!kind)
            return fail(n.mark(),
                        "an action needs one of tap, press, drag, key, button, axis, pointer, finger, focus, "
                        "resize, quit");
        a.kind = kind->kind;
        for (const yaml::MapEntry& e : n.entries()) {
            // The action's own entry is recognised by its address, so kindEntry has to point into
            // the same entries this loop walks.
            if (e.key == "at" || &e == kindEntry) continue;
            // A field that belongs to another kind is an error, not ignored: {at: 1, tap: Play,
            // hold: 2} fails because tap takes no extras.
            if (std::none_of(kind->extras.begin(), kind->extras.end(),
                             [&](const char* x) { return e.key == x; }))
                return fail(e.keyMark, "`" + std::string(e.key) + "` does not go with `" + kind->key + "`");
        }

        const yaml::Node& v = kindEntry->value;
        // Cases that return are complete. Key and the kinds handled by default break out instead,
        // to share the reading of value, hold, quiet, by and over below.
        switch (a.kind) {
            case ScriptAction::Kind::Quit: {
                bool yes = false;
                std::string why;
                // quit: false is refused too, since an entry that does nothing is more likely a
                // mistake.
                if (!v.asBool(yes, why) || !yes) return fail(v.mark(), "write `quit: true`");
                return true;
            }
            case ScriptAction::Kind::Pointer:
                return point(v, a.point, "pointer");
            case ScriptAction::Kind::Focus: {
                std::string why;
                if (!v.asBool(a.focused, why)) return fail(v.mark(), "focus: " + why);
                return true;
            }
            case ScriptAction::Kind::Resize:
                return size(v, a.size);
            case ScriptAction::Kind::Finger: {
                std::string why;
                std::int32_t id = 0;
                if (!v.asInt32(id, why)) return fail(v.mark(), "finger: " + why);
                a.finger = id;
                if (a.finger < 0) return fail(v.mark(), "finger: an id is not negative");
                static const std::pair<const char*, ScriptAction::Phase> kPhases[] = {
                    {"down", ScriptAction::Phase::Down},
                    {"move", ScriptAction::Phase::Move},
                    {"up", ScriptAction::Phase::Up},
                    {"cancel", ScriptAction::Phase::Cancel}};
                const yaml::Node* where = nullptr;
                // The phase word is the field's key and the position its value: {at: 1, finger: 0,
                // down: [10, 20]} gives finger 0, Phase::Down and the point (10, 20). Searching
                // for all four words finds a second one and refuses it.
                for (const auto& [key, phase] : kPhases) {
                    const yaml::Node* p = n.find(key);
                    if (!p) continue;
                    if (where) return fail(p->mark(), "a finger action has one of down, move, up, cancel");
                    where = p;
                    a.phase = phase;
                }
                if (!where) return fail(n.mark(), "a finger action needs down, move, up or cancel: [x, y]");
                return point(*where, a.point, "finger");
            }
            case ScriptAction::Kind::Key: {
                std::string k;
                if (!name(v, k, "key")) return false;
                if (!parseKeyCode(k, a.key) || a.key == KeyCode::None)
                    return fail(v.mark(), "unknown key \"" + k + "\"");
                break;
            }
            // Tap, press, drag, button and axis are all followed by a name, checked here only for
            // being there. Whether a widget, button or axis has that name is found out when the
            // action starts.
            default:
                if (!name(v, a.name, kind->key)) return false;
                break;
        }
        if (a.kind == ScriptAction::Kind::Axis) {
            // This has to come before hold is read, or it would overwrite a hold the script gives.
            a.hold = -1.0;  // an axis keeps its value unless a hold is given
            const yaml::Node* value = n.find("value");
            if (!value) return fail(n.mark(), "an axis action needs `value`");
            std::string why;
            if (!value->asFloat32(a.value, why)) return fail(value->mark(), "value: " + why);
        }
        // Looking these fields up for any kind is fine, because the extras check has already
        // refused them where they do not belong. A missing field leaves the action's default.
        if (const yaml::Node* hold = n.find("hold"); hold && !seconds(*hold, a.hold, "hold")) return false;
        if (const yaml::Node* quiet = n.find("quiet")) {
            std::string why;
            if (!quiet->asBool(a.quiet, why)) return fail(quiet->mark(), "quiet: " + why);
        }
        // A drag must say how far it goes, while over may be left out.
        if (a.kind == ScriptAction::Kind::Drag) {
            const yaml::Node* by = n.find("by");
            if (!by) return fail(n.mark(), "a drag needs `by: [dx, dy]` (reference pixels)");
            if (!by->isSequence() || by->size() != 2)
                return fail(by->mark(), "by: expected [dx, dy], found " + by->describe());
            for (std::size_t i = 0; i < 2; ++i) {
                std::string why;
                if (!(*by)[i].asFloat32(a.by[int(i)], why)) return fail((*by)[i].mark(), "by: " + why);
            }
            if (const yaml::Node* over = n.find("over"); over && !seconds(*over, a.over, "over"))
                return false;
        }
        return true;
    }

    bool script(const yaml::Node& root, InputScript& out) {
        // An empty file is a valid script with no actions.
        if (root.isNull()) return true;
        if (!root.isSequence())
            return fail(root.mark(), "expected a list of actions, found " + root.describe());
        for (const yaml::Node& item : root.items()) {
            ScriptAction a;
            if (!action(item, a)) return false;
            out.actions.push_back(a);
        }
        // The player walks the list with one index and stops at the first action not yet due, so
        // it must be in time order. A stable sort keeps actions with equal times as written: a
        // finger's down and up both at 1.0 stay in that order.
        std::stable_sort(out.actions.begin(), out.actions.end(),
                         [](const ScriptAction& x, const ScriptAction& y) { return x.at < y.at; });
        return true;
    }
};

bool readScript(const yaml::Document& doc, const std::string& file, InputScript& out, std::string& error) {
    // Filled as a local, so out is left alone when reading fails.
    InputScript s;
    s.file = file;
    ScriptReader r{file, error};
    if (!r.script(doc.root(), s)) return false;
    out = std::move(s);
    return true;
}

// These words must match the keys in ScriptReader's table, or a formatted action could not be read
// back. They also appear in trace lines and error messages.
const char* kindName(ScriptAction::Kind k) {
    switch (k) {
        case ScriptAction::Kind::Tap:
            return "tap";
        case ScriptAction::Kind::Press:
            return "press";
        case ScriptAction::Kind::Drag:
            return "drag";
        case ScriptAction::Kind::Key:
            return "key";
        case ScriptAction::Kind::Button:
            return "button";
        case ScriptAction::Kind::Axis:
            return "axis";
        case ScriptAction::Kind::Pointer:
            return "pointer";
        case ScriptAction::Kind::Finger:
            return "finger";
        case ScriptAction::Kind::Focus:
            return "focus";
        case ScriptAction::Kind::Resize:
            return "resize";
        case ScriptAction::Kind::Quit:
            return "quit";
    }
    return "?";
}

}  // namespace

bool parseInputScript(std::string_view text, const std::string& fileName, InputScript& out,
                      std::string& error) {
    yaml::Document doc;
    if (!yaml::parseYaml(text, fileName, doc, error)) return false;
    return readScript(doc, fileName, out, error);
}

bool loadInputScript(const std::string& path, InputScript& out, std::string& error) {
    yaml::Document doc;
    if (!yaml::parseYamlFile(path, doc, error)) return false;
    return readScript(doc, path, out, error);
}

namespace {

std::string exact(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

std::string exact(float v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", double(v));
    return buf;
}

// Quotes let a name with a comma or colon stand inside the braces. A quote or backslash in the
// name gets a backslash before it, so that it does not end the string or start an escape.
std::string quoted(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

}  // namespace

std::string formatScriptAction(const ScriptAction& a) {
    std::string out = "- {at: " + exact(a.at) + ", " + kindName(a.kind) + ": ";
    switch (a.kind) {
        case ScriptAction::Kind::Tap:
            out += quoted(a.name);
            break;
        case ScriptAction::Kind::Press:
        case ScriptAction::Kind::Button:
            out += quoted(a.name) + ", hold: " + exact(a.hold);
            break;
        case ScriptAction::Kind::Drag:
            out += quoted(a.name) + ", by: [" + exact(a.by.x) + ", " + exact(a.by.y) +
                   "], over: " + exact(a.over);
            break;
        case ScriptAction::Kind::Key:
            out += std::string(keyCodeName(a.key)) + ", hold: " + exact(a.hold);
            break;
        case ScriptAction::Kind::Axis:
            out += quoted(a.name) + ", value: " + exact(a.value);
            // A negative hold is left out because the reader refuses negative seconds; with no
            // hold given, it sets -1 for an axis by itself.
            if (a.hold >= 0.0) out += ", hold: " + exact(a.hold);
            break;
        case ScriptAction::Kind::Pointer:
            out += "[" + exact(a.point.x) + ", " + exact(a.point.y) + "]";
            break;
        case ScriptAction::Kind::Finger: {
            // Indexed by the enum's value, so the words must stay in the order of
            // ScriptAction::Phase.
            static const char* const kPhase[] = {"down", "move", "up", "cancel"};
            out += std::to_string(a.finger) + ", " + kPhase[int(a.phase)] + ": [" + exact(a.point.x) + ", " +
                   exact(a.point.y) + "]";
            break;
        }
        case ScriptAction::Kind::Focus:
            out += a.focused ? "true" : "false";
            break;
        case ScriptAction::Kind::Resize:
            out += "[" + std::to_string(a.size.x) + ", " + std::to_string(a.size.y) + "]";
            break;
        case ScriptAction::Kind::Quit:
            out += "true";
            break;
    }
    // The reader takes quiet only with key, button and axis, so the flag should be set on no other
    // kind that is to be read back.
    if (a.quiet) out += ", quiet: true";
    return out + "}";
}

// --- player ---

InputScriptPlayer::InputScriptPlayer(Engine& engine, InputScript script)
    : engine_(engine), script_(std::move(script)), previous_(InputSystem::of(engine).beginScripted()) {
    // beginScripted() has already run in the initializer list, so the scripted source is in place
    // before the first action starts. Its result is kept for the matching endScripted().
    engine_.addSystem(this);
}

InputScriptPlayer::~InputScriptPlayer() {
    engine_.removeSystem(this);
    // Skipped when the player has already ended the scripted source by itself after its last
    // action.
    if (!restored_) InputSystem::of(engine_).endScripted(previous_);
}

// Finds the screen position a touch on the named widget should use. The lookup happens as the
// action starts, so a script may name widgets that are created during the run. On failure it logs
// the script line and the action is dropped.
bool InputScriptPlayer::widgetCentre(const ScriptAction& a, glm::vec2& centre, float& scale) const {
    GameObject* go = engine_.find(a.name);
    // An object that exists but lies under no canvas counts as missing, since it has no layout to
    // aim at.
    if (!go || !ui::rootCanvasOf(*go)) {
        log::error("input script ", script_.file, ":", a.line, ": ", kindName(a.kind), " ", a.name,
                   ": no active UI widget named \"", a.name, "\"");
        return false;
    }
    const ui::RectLayout layout = ui::layoutOf(*go);
    scale = ui::screenScaleOf(*go);
    // The layout is in canvas units and touches are in screen pixels: a centre of (100, 50) at a
    // scale of 2 becomes (200, 100).
    centre = layout.canvasCenter() * scale;
    return true;
}

void InputScriptPlayer::missingName(const ScriptAction& a, const char* what) const {
    log::error("input script ", script_.file, ":", a.line, ": ", kindName(a.kind), " ", a.name, ": no ", what,
               " named \"", a.name, "\" in the input map");
}

// Before the first frame the time is 0, so actions queued that early are due as soon as play
// begins.
double InputScriptPlayer::now() const { return started_ ? engine_.clockNow() - t0_ : 0.0; }

// The action's own time is replaced by the present. The search begins at next_, so the new action
// never lands among those already played: with 1, 2, 2 and 3 still to come and the time at 2, it
// goes between the second 2 and the 3.
void InputScriptPlayer::queue(ScriptAction a) {
    a.at = now();
    // After the actions already due, so two queued in one frame keep their order.
    auto at = std::upper_bound(script_.actions.begin() + std::ptrdiff_t(next_), script_.actions.end(), a.at,
                               [](double t, const ScriptAction& x) { return t < x.at; });
    script_.actions.insert(at, std::move(a));
}

bool InputScriptPlayer::recordTo(const std::string& path, std::string& error) {
    record_.open(path, std::ios::out | std::ios::trunc);
    if (!record_) {
        error = path + ": cannot be written";
        return false;
    }
    record_ << "# Recorded by outbreak --record; replay with the same --seed and --fixed-dt.\n";
    return true;
}

void InputScriptPlayer::start(const ScriptAction& a, double now) {
    if (record_.is_open()) {
        ScriptAction played = a;
        // Records the time of the frame that played the action, not the time it asked for. An
        // action for 1.0 that starts in the frame at 1.01 is written as 1.01, so a replay with the
        // same steps starts it in the same frame.
        played.at = now;
        record_ << formatScriptAction(played) << '\n';
        // The lines so far are pushed out before the engine is asked to quit.
        if (a.kind == ScriptAction::Kind::Quit) record_.flush();
    }
    ScriptedInput& in = InputSystem::of(engine_).scripted();
    // The action is copied, because its place in script_.actions can move or be erased while it is
    // still active.
    Active act{a, now, now + std::max(0.0, a.hold)};
    switch (a.kind) {
        case ScriptAction::Kind::Tap:
        case ScriptAction::Kind::Press:
        case ScriptAction::Kind::Drag: {
            float scale = 1.0f;
            if (!widgetCentre(a, act.from, scale)) return;
            // Each touch action takes the next number, so the moves and lift of one press or drag
            // are not mixed up with those of another that overlaps it.
            act.finger = nextFinger_++;
            // by is in reference pixels: [100, 0] at a scale of 1.5 moves the finger 150 screen
            // pixels to the right.
            act.to = act.from + a.by * scale;
            in.touchDown(act.finger, act.from);
            if (a.kind == ScriptAction::Kind::Tap) {
                // A tap sends its lift straight after its press and has nothing left to finish, so
                // it never enters active_.
                in.touchUp(act.finger);
                trace::emit("input tap " + a.name);
                return;
            }
            // A drag lasts for over, so the end worked out from hold is replaced.
            if (a.kind == ScriptAction::Kind::Drag) act.end = now + a.over;
            trace::emit(std::string("input ") + kindName(a.kind) + " " + a.name);
            break;
        }
        case ScriptAction::Kind::Key:
            in.pressKey(a.key);
            if (!a.quiet) trace::emit(std::string("input key ") + keyCodeName(a.key));
            if (a.hold == 0.0) return in.releaseKey(a.key);  // down and up between two frames
            break;
        case ScriptAction::Kind::Button:
            // An unknown name logs an error and drops this one action; the script plays on.
            if (!in.declaresButton(a.name)) return missingName(a, "button");
            in.pressButton(a.name);
            if (!a.quiet) trace::emit("input button " + a.name);
            if (a.hold == 0.0) return in.releaseButton(a.name);
            break;
        case ScriptAction::Kind::Pointer:
            in.setMousePosition(a.point);
            return;
        case ScriptAction::Kind::Finger:
            // The device's own fingers: no trace line for each move, as a window's touches have none.
            if (a.phase == ScriptAction::Phase::Down) {
                in.touchDown(a.finger, a.point);
            } else {
                // An up or cancel carries a position too, so the finger is brought there before it
                // is lifted.
                in.touchMove(a.finger, a.point);
                if (a.phase != ScriptAction::Phase::Move)
                    in.feed().touchUp(a.finger, a.phase == ScriptAction::Phase::Cancel);
            }
            return;
        case ScriptAction::Kind::Axis:
            if (!in.declaresAxis(a.name)) return missingName(a, "axis");
            in.setAxis(a.name, a.value);
            if (!a.quiet) trace::emit("input axis " + a.name + "=" + log::concat(a.value));
            // Without a hold the value stays until another action sets the axis. With value 1 and
            // hold 0.5 started at 2, it goes back to 0 in the first frame at or after 2.5.
            if (a.hold < 0.0) return;
            break;
        // The window's own doings: no trace line, as the window's had none; the game's answer shows.
        case ScriptAction::Kind::Focus:
            // Losing focus pauses and gaining it resumes, hence the negation.
            engine_.sendAppPause(!a.focused);
            return;
        case ScriptAction::Kind::Resize:
            // Headless the screen takes the size; a window's renderer keeps reading its own.
            if (RenderSystem* r = RenderSystem::current()) r->setScreenSize(a.size);
            return;
        case ScriptAction::Kind::Quit:
            trace::emit("input quit");
            engine_.requestQuit();
            return;
    }
    // Only actions that finish() must end later get here: a press, a drag, a key or button with a
    // hold, and an axis with a hold. The others have returned.
    active_.push_back(act);
}

void InputScriptPlayer::finish(const Active& a) {
    ScriptedInput& in = InputSystem::of(engine_).scripted();
    switch (a.action.kind) {
        case ScriptAction::Kind::Press:
            in.touchUp(a.finger);
            break;
        case ScriptAction::Kind::Drag:
            // The last step of a drag is often short of its target: one lasting a second with
            // frames at 0.8 and 1.2 was last moved at 80 percent. This puts the finger exactly on
            // the target before the lift.
            in.touchMove(a.finger, a.to);
            in.touchUp(a.finger);
            break;
        case ScriptAction::Kind::Key:
            in.releaseKey(a.action.key);
            break;
        case ScriptAction::Kind::Button:
            in.releaseButton(a.action.name);
            break;
        case ScriptAction::Kind::Axis:
            // The axis goes to 0, not to the value it had before the action.
            in.setAxis(a.action.name, 0.0f);
            break;
        default:
            break;
    }
}

void InputScriptPlayer::platformEvents(Engine& engine) {
    // Time counts from the first frame played, so a clock set after installing (--fixed-dt) is fine.
    if (!started_) {
        started_ = true;
        t0_ = engine.clockNow();
    }
    const double now = engine.clockNow() - t0_;
    // Holds that are over end before new actions start, so a release and a press of one key in the
    // same frame read as a new press. One pass that keeps the order: many holds may end in one frame.
    ScriptedInput& in = InputSystem::of(engine).scripted();
    // kept is where the next surviving action goes. If the second of three is over, the first
    // stays, the third moves into its slot, and the erase after the loop cuts the leftover tail.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        Active& a = active_[i];
        if (now >= a.end) {
            finish(a);
            continue;
        }
        if (a.action.kind == ScriptAction::Kind::Drag) {
            // The share of the drag's time that has passed: started at 2 and ending at 4, at 2.5
            // it is 0.25 of the way from from to to.
            const float t = float((now - a.start) / std::max(a.end - a.start, 1e-9));
            in.touchMove(a.finger, a.from + (a.to - a.from) * std::clamp(t, 0.0f, 1.0f));
        }
        if (kept != i) active_[kept] = std::move(a);
        ++kept;
    }
    active_.erase(active_.begin() + std::ptrdiff_t(kept), active_.end());
    // A long frame catches up on everything it skipped: with the time at 1.1, actions for 1.0 and
    // 1.05 both start now, in list order.
    while (next_ < script_.actions.size() && script_.actions[next_].at <= now)
        start(script_.actions[next_++], now);
    // Played actions are dropped once they are most of the list: the bot queues a few every frame for
    // as long as the run lasts, and a long file script is not moved every frame.
    if (next_ >= 64 && next_ * 2 >= script_.actions.size()) {
        script_.actions.erase(script_.actions.begin(), script_.actions.begin() + std::ptrdiff_t(next_));
        next_ = 0;
    }

    // The last releases still have to be seen (a tap's end shows two frames after it starts) before
    // the previous source comes back.
    if (finished() && !restored_ && ++framesFinished_ > 3) {
        restored_ = true;
        InputSystem::of(engine).endScripted(previous_);
    }
}

std::unique_ptr<InputScriptPlayer> installInputScript(Engine& engine, const std::string& path,
                                                      std::string& error) {
    InputScript script;
    // The file is read in full before a player exists, so a bad script returns null with error set
    // and leaves the engine's input source as it was. The caller owns the player, and destroying
    // it stops the play.
    if (!loadInputScript(path, script, error)) return nullptr;
    return std::make_unique<InputScriptPlayer>(engine, std::move(script));
}

}  // namespace ob
