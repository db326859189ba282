/*
 * Turns YAML text or a file into an InputMap of named axes and buttons. Both entry points parse a
 * document and hand its root to a Reader, which works down from sections to definitions to fields,
 * with helpers for numbers, flags and lists of names. A Reader method that fails writes one
 * message with its place to the shared error string and returns false, and its callers pass that
 * false straight up, so the first problem ends the read. The map is built in a local and reaches
 * the caller only when the whole document was good.
 */
#include "engine/input/input_map.h"

#include "engine/scene/yaml_document.h"

namespace ob {
namespace {

// Holds references to the caller's file name and error string, so a Reader must not outlive the
// call that made it.
struct Reader {
    const std::string& file;
    std::string& error;

    bool fail(const yaml::Node& at, const std::string& message) { return fail(at.mark(), message); }
    bool fail(yaml::Mark at, const std::string& message) {
        error = yaml::errorAt(file, at, message);
        return false;
    }

    bool string(const yaml::Node& n, std::string& out) {
        std::string why;
        // fail() runs only when the conversion refused the node, and its false becomes the result.
        return n.asString(out, why) || fail(n, why);
    }
    bool number(const yaml::Node& n, float& out, float lo, float hi, const char* what) {
        double d = 0.0;
        std::string why;
        if (!n.asFloat(d, why)) return fail(n, why);
        // Both bounds are allowed. The value is stored only after it has passed, so a refused
        // number never reaches the definition.
        if (d < lo || d > hi)
            return fail(n, std::string(what) + " must lie in [" + std::to_string(lo) + ", " +
                               std::to_string(hi) + "]");
        out = float(d);
        return true;
    }
    bool flag(const yaml::Node& n, bool& out) {
        std::string why;
        return n.asBool(out, why) || fail(n, why);
    }
    /// A scalar or a list of scalars.
    template <class Fn>
    bool eachName(const yaml::Node& n, Fn&& fn) {
        // A lone name is treated as a list of one: A and [A] give the same result.
        if (n.isScalar()) return fn(n);
        if (!n.isSequence()) return fail(n, "expected a name or a list of names, found " + n.describe());
        // When fn itself refused an item it has already written the error, so only an item that is
        // no scalar gets its message here.
        for (const yaml::Node& item : n.items())
            if (!item.isScalar() || !fn(item))
                return item.isScalar() ? false : fail(item, "expected a name, found " + item.describe());
        return true;
    }
    bool keys(const yaml::Node& n, std::vector<KeyCode>& out) {
        return eachName(n, [&](const yaml::Node& k) {
            KeyCode key;
            // A name that parses to KeyCode::None is refused like an unknown one, since a binding
            // to it could never be pressed.
            if (!parseKeyCode(k.text(), key) || key == KeyCode::None)
                return fail(k, "unknown key \"" + std::string(k.text()) + "\"");
            out.push_back(key);
            return true;
        });
    }
    /// Pad buttons, and (when `axes` is given) pad axes used as buttons.
    bool pad(const yaml::Node& n, std::vector<GamepadButton>& out, std::vector<GamepadAxis>* axes) {
        return eachName(n, [&](const yaml::Node& k) {
            GamepadButton b;
            GamepadAxis a;
            // Buttons are tried before axes. Axis names count only when the caller passes a list
            // for them: a button's pad field takes lefttrigger, while padNegative and padPositive
            // report it as unknown.
            if (parseGamepadButton(k.text(), b)) {
                out.push_back(b);
                return true;
            }
            if (axes && parseGamepadAxis(k.text(), a)) {
                axes->push_back(a);
                return true;
            }
            return fail(k, "unknown gamepad button \"" + std::string(k.text()) + "\"");
        });
    }

    bool stick(const yaml::Node& n, AxisDef& a) {
        a.hasStick = true;
        // A stick is written either as a bare axis name or as a mapping with an axis entry.
        // axisNode points at whichever node holds the name, so both forms share the check at the
        // end.
        const yaml::Node* axisNode = &n;
        if (n.isMapping()) {
            axisNode = n.find("axis");
            if (!axisNode) return fail(n, "a stick needs an axis");
            for (const yaml::MapEntry& e : n.entries()) {
                if (e.key == "axis") continue;
                if (e.key == "invert") {
                    if (!flag(e.value, a.invertStick)) return false;
                } else if (e.key == "scale") {
                    if (!number(e.value, a.stickScale, -1000.0f, 1000.0f, "scale")) return false;
                } else if (e.key == "deadZone") {
                    // Stopping at 0.95 leaves some of the stick's travel above the dead zone to be
                    // rescaled.
                    if (!number(e.value, a.deadZone, 0.0f, 0.95f, "deadZone")) return false;
                } else {
                    return fail(e.keyMark, "unknown stick field \"" + std::string(e.key) +
                                               "\" (axis, invert, scale, deadZone)");
                }
            }
        }
        if (!axisNode->isScalar() || !parseGamepadAxis(axisNode->text(), a.stick))
            return fail(*axisNode, "unknown gamepad axis " + axisNode->describe());
        return true;
    }

    // The scale read here is the mouse's; the stick has its own inside its mapping. So {mouse: x,
    // stick: {axis: rightx, scale: 0.5}} sets stickScale to 0.5 and leaves mouseScale at its
    // default 0.1.
    bool axis(const std::string& name, const yaml::Node& n, AxisDef& a) {
        a.name = name;
        if (!n.isMapping()) return fail(n, "axis \"" + name + "\" must be a mapping, found " + n.describe());
        for (const yaml::MapEntry& e : n.entries()) {
            const yaml::Node& v = e.value;
            bool ok = true;
            if (e.key == "negative")
                ok = keys(v, a.negative);
            else if (e.key == "positive")
                ok = keys(v, a.positive);
            else if (e.key == "padNegative")
                ok = pad(v, a.padNegative, nullptr);
            else if (e.key == "padPositive")
                ok = pad(v, a.padPositive, nullptr);
            else if (e.key == "speed")
                ok = number(v, a.speed, 0.0f, 1000.0f, "speed");
            else if (e.key == "stick")
                ok = stick(v, a);
            else if (e.key == "scale")
                ok = number(v, a.mouseScale, -1000.0f, 1000.0f, "scale");
            else if (e.key == "mouse") {
                std::string m;
                if (!string(v, m)) return false;
                if (m == "x")
                    a.mouse = MouseAxis::X;
                else if (m == "y")
                    a.mouse = MouseAxis::Y;
                else if (m == "wheel")
                    a.mouse = MouseAxis::Wheel;
                else
                    return fail(v, "mouse must be x, y or wheel, found " + v.describe());
            } else {
                return fail(
                    e.keyMark,
                    "unknown axis field \"" + std::string(e.key) +
                        "\" (negative, positive, padNegative, padPositive, speed, stick, mouse, scale)");
            }
            if (!ok) return false;
        }
        return true;
    }

    // The pad list is split as it is read: [a, lefttrigger] puts a in b.pad and lefttrigger in
    // b.padAxes.
    bool button(const std::string& name, const yaml::Node& n, ButtonDef& b) {
        b.name = name;
        if (!n.isMapping())
            return fail(n, "button \"" + name + "\" must be a mapping, found " + n.describe());
        for (const yaml::MapEntry& e : n.entries()) {
            bool ok = true;
            if (e.key == "keys")
                ok = keys(e.value, b.keys);
            else if (e.key == "pad")
                ok = pad(e.value, b.pad, &b.padAxes);
            else
                return fail(e.keyMark, "unknown button field \"" + std::string(e.key) + "\" (keys, pad)");
            if (!ok) return false;
        }
        return true;
    }

    bool map(const yaml::Node& root, InputMap& out) {
        if (!root.isMapping())
            return fail(root, "expected a mapping with axes and buttons, found " + root.describe());
        for (const yaml::MapEntry& e : root.entries()) {
            // After this check a section that is not axes can only be buttons, which the loop
            // below relies on.
            const bool isAxes = e.key == "axes";
            if (!isAxes && e.key != "buttons")
                return fail(e.keyMark, "unknown section \"" + std::string(e.key) + "\" (axes, buttons)");
            // A section heading with nothing under it is null and counts as empty, not as an
            // error.
            if (e.value.isNull()) continue;
            if (!e.value.isMapping())
                return fail(e.value,
                            std::string(e.key) + " must map names to bindings, found " + e.value.describe());
            for (const yaml::MapEntry& item : e.value.entries()) {
                if (isAxes) {
                    // The entry is added first and filled in place. The reference from back() is
                    // used only during that one call, so later growth of the vector does no harm,
                    // and a half-filled entry left by a failure goes away with the caller's local
                    // map.
                    out.axes.emplace_back();
                    if (!axis(std::string(item.key), item.value, out.axes.back())) return false;
                } else {
                    out.buttons.emplace_back();
                    if (!button(std::string(item.key), item.value, out.buttons.back())) return false;
                }
            }
        }
        return true;
    }
};

}  // namespace

// The names are copies, in the order of axes.
std::vector<std::string> InputMap::axisNames() const {
    std::vector<std::string> out;
    for (const AxisDef& a : axes) out.push_back(a.name);
    return out;
}

std::vector<std::string> InputMap::buttonNames() const {
    std::vector<std::string> out;
    for (const ButtonDef& b : buttons) out.push_back(b.name);
    return out;
}

bool parseInputMap(std::string_view text, const std::string& fileName, InputMap& out, std::string& error) {
    yaml::Document doc;
    if (!yaml::parseYaml(text, fileName, doc, error)) return false;
    // On any failure out keeps what it held, so a caller that reads a map again still has its old
    // bindings.
    InputMap map;
    Reader r{fileName, error};
    if (!r.map(doc.root(), map)) return false;
    out = std::move(map);
    return true;
}

bool loadInputMap(const std::string& path, InputMap& out, std::string& error) {
    yaml::Document doc;
    if (!yaml::parseYamlFile(path, doc, error)) return false;
    InputMap map;
    // The path doubles as the file name in the Reader's messages.
    Reader r{path, error};
    if (!r.map(doc.root(), map)) return false;
    out = std::move(map);
    return true;
}

}  // namespace ob
