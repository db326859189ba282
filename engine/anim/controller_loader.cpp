// Reading controller files. Every problem is an error with the file, line and column of the node at
// fault; names (states, parameters, clips, callback types and fields) are checked here so that a
// running Animator never meets a dangling one.
#include <algorithm>
#include <charconv>
#include <string>

#include "engine/anim/anim_yaml.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/log.h"

namespace ob {

// The map's transparent comparison looks the view up without building a string. It knows only the
// parameters present at the last index() call.
int AnimatorController::findParameter(std::string_view name) const {
    auto it = parameterIndex_.find(name);
    return it == parameterIndex_.end() ? -1 : it->second;
}

// Searches the states in order and also returns −1 for a layer out of range.
int AnimatorController::findState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= int(layers.size())) return -1;
    const auto& states = layers[std::size_t(layer)].states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return int(i);
    return -1;
}

// Numbers the states straight through all layers: if layer 0 has three states, they get 0 to 2 and
// layer 1 starts at 3. Adding or moving parameters or states makes these numbers stale until the
// next call. Of two parameters with the same name the first is kept.
void AnimatorController::index() {
    parameterIndex_.clear();
    for (std::size_t i = 0; i < parameters.size(); ++i) parameterIndex_.emplace(parameters[i].name, int(i));
    stateCount = 0;
    for (AnimatorLayer& layer : layers)
        for (AnimatorState& s : layer.states) s.globalIndex = stateCount++;
}

namespace {

using yaml::MapEntry;
using yaml::Node;

// Strips spaces and tabs only; a text of nothing else becomes empty.
std::string trim(std::string_view s) {
    std::size_t a = s.find_first_not_of(" \t");
    std::size_t b = s.find_last_not_of(" \t");
    return a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
}

// Spells the types as the file does, for error messages.
const char* typeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// Clips go into `store` when there is one; without, the controller keeps its own (read off the main
// thread, where no store may be touched).
class ControllerReader {
public:
    // A null store selects the mode in which the controller owns its clips; the path serves error
    // messages and finding the clip folder.
    ControllerReader(const std::string& path, AssetStore* store) : r_(path), store_(store) {}

    std::unique_ptr<AnimatorController> readFile() {
        yaml::Document doc;
        if (!animyaml::parseFile(r_, r_.file(), doc)) return nullptr;
        return read(doc);
    }
    // Use a reader for one controller only: clips found again in ownClips_ are not added to a
    // second controller, which would then not keep them alive.
    std::unique_ptr<AnimatorController> read(const yaml::Document& doc) {
        auto c = std::make_unique<AnimatorController>();
        // A plain pointer for the read functions; the controller stays owned by c and is dropped,
        // half filled, when reading fails.
        c_ = c.get();
        if (!readRoot(doc.root())) return nullptr;
        // readRoot has indexed the parameters already; this second call numbers the states, which
        // did not exist then.
        c->index();
        return c;
    }
    const std::string& error() const { return r_.error(); }

private:
    // The order is fixed: the clip folder and all parameters must be known before the layers,
    // whose motions and conditions refer to both.
    bool readRoot(const Node& root) {
        if (!r_.expectMapping(root, "a controller file")) return false;
        if (!r_.checkKeys(root, {"asset", "clips", "parameters", "layers"})) return false;
        if (!animyaml::checkAssetType(r_, root, "AnimatorController")) return false;
        std::string clipDir = "clips";
        if (!r_.optString(root, "clips", clipDir)) return false;
        // Kept with a closing slash, so findClip is given folder, clip name and ".yaml" simply
        // joined.
        clipDir_ = animyaml::directoryOf(r_.file()) + clipDir + "/";

        if (const Node* params = root.find("parameters")) {
            if (!r_.expectSequence(*params, "parameters")) return false;
            for (const Node& p : params->items())
                if (!readParameter(p)) return false;
        }
        c_->index();  // conditions below look parameters up by name
        const Node* layers = r_.require(root, "layers");
        if (!layers || !r_.expectSequence(*layers, "layers")) return false;
        // Layer 0 is the base that supplies the root motion and the pose the others blend over.
        if (layers->size() == 0) return r_.fail(*layers, "a controller needs at least one layer");
        for (const Node& l : layers->items())
            if (!readLayer(l)) return false;
        return r_.ok();
    }

    // Appends one parameter. Its position in the list becomes the index stored in conditions,
    // blends and mirrorParameter, so the order must not change afterwards.
    bool readParameter(const Node& n) {
        if (!r_.expectMapping(n, "a parameter") || !r_.checkKeys(n, {"name", "type", "default"}))
            return false;
        AnimatorParameter p;
        const Node* name = r_.require(n, "name");
        const Node* type = r_.require(n, "type");
        std::string t;
        if (!name || !type || !r_.readString(*name, p.name) || !r_.readString(*type, t)) return false;
        // The name index would silently keep the first of two equal names, so duplicates are
        // refused here.
        if (std::any_of(c_->parameters.begin(), c_->parameters.end(),
                        [&](const AnimatorParameter& q) { return q.name == p.name; }))
            return r_.fail(*name, "parameter \"" + p.name + "\" is declared twice");
        if (t == "float")
            p.type = AnimatorParameterType::Float;
        else if (t == "int")
            p.type = AnimatorParameterType::Int;
        else if (t == "bool")
            p.type = AnimatorParameterType::Bool;
        else if (t == "trigger")
            p.type = AnimatorParameterType::Trigger;
        else
            return r_.fail(*type,
                           "parameter type must be float, int, bool or trigger, found " + type->describe());
        // The value is read as the declared type, which is why the type has to be settled first.
        // Without the key the zero or false of AnimatorParameter stands.
        if (const Node* d = n.find("default")) {
            bool ok = true;
            switch (p.type) {
                case AnimatorParameterType::Float:
                    ok = r_.readFloat(*d, p.defaultFloat);
                    break;
                case AnimatorParameterType::Int:
                    ok = r_.readInt(*d, p.defaultInt);
                    break;
                case AnimatorParameterType::Bool:
                    ok = r_.readBool(*d, p.defaultBool);
                    break;
                case AnimatorParameterType::Trigger:
                    ok = r_.fail(*d, "a trigger has no default");
                    break;
            }
            if (!ok) return false;
        }
        c_->parameters.push_back(std::move(p));
        return true;
    }

    // Reads a layer in two passes, names and then contents, and adds it to the controller only
    // when it is complete. Until then c_->layers holds just the earlier layers, which the
    // duplicate check and the ikPass default rely on.
    bool readLayer(const Node& n) {
        if (!r_.expectMapping(n, "a layer")) return false;
        if (!r_.checkKeys(n, {"name", "weight", "mask", "ikPass", "defaultState", "states", "anyState"}))
            return false;
        AnimatorLayer layer;
        // The first layer has the IK pass on by default, the others off. The file may say
        // otherwise, but Animator::ikStep runs layer 0 in any case.
        layer.ikPass = c_->layers.empty();
        const Node* name = r_.require(n, "name");
        if (!name || !r_.readString(*name, layer.name)) return false;
        for (const AnimatorLayer& other : c_->layers)
            if (other.name == layer.name)
                return r_.fail(*name, "layer \"" + layer.name + "\" is declared twice");
        if (!r_.optFloat(n, "weight", layer.weight) || !r_.optBool(n, "ikPass", layer.ikPass)) return false;
        if (const Node* mask = n.find("mask")) {
            if (!r_.expectSequence(*mask, "mask")) return false;
            // A given mask starts from no bones, so an empty list leaves the layer without effect,
            // while a missing key keeps all bones.
            layer.mask = 0;
            for (const Node& b : mask->items()) {
                std::string bn;
                HumanBone bone;
                if (!r_.readString(b, bn)) return false;
                if (!parseHumanBone(bn, bone)) return r_.fail(b, "unknown bone \"" + bn + "\"");
                // A bone with value 3 sets bit 3, that is 8; listing a bone twice changes nothing.
                // The mask has 32 bits, so bone values must stay below 32.
                layer.mask |= 1u << unsigned(bone);
            }
        }
        const Node* states = r_.require(n, "states");
        if (!states || !r_.expectSequence(*states, "states")) return false;
        if (states->size() == 0) return r_.fail(*states, "a layer needs at least one state");
        // Names first, so transitions may point at states further down.
        for (const Node& s : states->items()) {
            // Checked for every state here, so readState can take the mapping for granted.
            if (!r_.expectMapping(s, "a state")) return false;
            const Node* sn = r_.require(s, "name");
            AnimatorState state;
            if (!sn || !r_.readString(*sn, state.name)) return false;
            for (const AnimatorState& other : layer.states)
                if (other.name == state.name)
                    return r_.fail(*sn, "state \"" + state.name + "\" is declared twice");
            layer.states.push_back(std::move(state));
        }
        // The state list no longer grows from here on, so the reference passed to readState stays
        // valid while it fills the state in.
        for (std::size_t i = 0; i < states->size(); ++i)
            if (!readState((*states)[i], layer, layer.states[i])) return false;
        // Without the key the layer starts in its first state, index 0.
        if (const Node* d = n.find("defaultState")) {
            std::string dn;
            if (!r_.readString(*d, dn)) return false;
            layer.defaultState = stateIndex(layer, dn);
            if (layer.defaultState < 0)
                return r_.fail(*d, "no state \"" + dn + "\" in layer \"" + layer.name + "\"");
        }
        // Read after the states, since each destination is looked up among them.
        if (const Node* any = n.find("anyState")) {
            if (!r_.expectSequence(*any, "anyState")) return false;
            for (const Node& t : any->items())
                if (!readTransition(t, layer, true, layer.anyState)) return false;
        }
        c_->layers.push_back(std::move(layer));
        return true;
    }

    // Does the work of findState for a layer that is not part of the controller yet.
    static int stateIndex(const AnimatorLayer& layer, std::string_view name) {
        for (std::size_t i = 0; i < layer.states.size(); ++i)
            if (layer.states[i].name == name) return int(i);
        return -1;
    }

    // Fills in a state that already has its name. The motion comes first because the loop default
    // is taken from it.
    bool readState(const Node& n, const AnimatorLayer& layer, AnimatorState& s) {
        if (!r_.checkKeys(n, {"name", "clip", "blend", "children", "speed", "loop", "mirror",
                              "mirrorParameter", "ignoreAnyState", "callbacks", "transitions"}))
            return false;
        if (!readMotion(n, s.motion)) return false;
        // The clip's own loop flag is the default and a "loop" key in the state overrides it. In a
        // blend the clip with the lowest threshold decides.
        s.loop = firstClip(s.motion)->loop;
        if (!r_.optFloat(n, "speed", s.speed) || !r_.optBool(n, "loop", s.loop) ||
            !r_.optBool(n, "mirror", s.mirror) || !r_.optBool(n, "ignoreAnyState", s.ignoreAnyState))
            return false;
        if (const Node* mp = n.find("mirrorParameter")) {
            if (!readParameterRef(*mp, s.mirrorParameter)) return false;
            // Animator::mirrored reads the bool value of this parameter, so another type would
            // never be looked at correctly.
            if (c_->parameters[std::size_t(s.mirrorParameter)].type != AnimatorParameterType::Bool)
                return r_.fail(*mp, "mirrorParameter must name a bool parameter");
        }
        if (const Node* cbs = n.find("callbacks")) {
            if (!r_.expectSequence(*cbs, "callbacks")) return false;
            for (const Node& cb : cbs->items())
                if (!readCallback(cb, s)) return false;
        }
        if (const Node* ts = n.find("transitions")) {
            if (!r_.expectSequence(*ts, "transitions")) return false;
            for (const Node& t : ts->items())
                if (!readTransition(t, layer, false, s.transitions)) return false;
        }
        return true;
    }

    // Follows the first child down to a clip. It ends because readMotion accepts no motion without
    // a clip or at least one child.
    static const AnimClip* firstClip(const AnimatorMotion& m) {
        return m.clip ? m.clip : firstClip(m.children.front().motion);
    }

    // A motion is `clip: name`, or `blend: parameter` with `children: [{threshold, <motion>}...]`.
    bool readMotion(const Node& n, AnimatorMotion& m) {
        // Also called for blend children, so the keys of a motion sit directly beside "name" in a
        // state or "threshold" in a child.
        const Node* clip = n.find("clip");
        const Node* blend = n.find("blend");
        if (clip && blend) return r_.fail(*blend, "a motion is either a clip or a blend, not both");
        if (clip) {
            if (n.find("children")) return r_.fail(*n.find("children"), "a clip has no children");
            std::string name;
            if (!r_.readString(*clip, name)) return false;
            std::string err;
            m.clip = findClip(clipDir_ + name + ".yaml", err);
            if (!m.clip) return r_.fail(*clip, "clip \"" + name + "\" cannot be loaded: " + err);
            return true;
        }
        if (!blend) return r_.fail(n, "a motion needs \"clip\" or \"blend\"");
        if (!readParameterRef(*blend, m.parameter)) return false;
        // The Animator reads the float value of the blend parameter when it weighs the children.
        if (c_->parameters[std::size_t(m.parameter)].type != AnimatorParameterType::Float)
            return r_.fail(*blend, "a blend runs over a float parameter");
        const Node* children = r_.require(n, "children");
        if (!children || !r_.expectSequence(*children, "children")) return false;
        if (children->size() == 0) return r_.fail(*children, "a blend needs at least one child");
        for (const Node& ch : children->items()) {
            if (!r_.expectMapping(ch, "a blend child") ||
                !r_.checkKeys(ch, {"threshold", "clip", "blend", "children"}))
                return false;
            AnimatorBlendChild child;
            const Node* th = r_.require(ch, "threshold");
            if (!th || !r_.readFloat(*th, child.threshold)) return false;
            // Thresholds must rise strictly: 0, 2, 2 is refused. Animator blending divides by the
            // gap between neighbours and expects them in order, and nothing sorts them later.
            if (!m.children.empty() && child.threshold <= m.children.back().threshold)
                return r_.fail(*th, "blend thresholds must increase");
            // A child may be a blend itself, over a different parameter if it likes.
            if (!readMotion(ch, child.motion)) return false;
            m.children.push_back(std::move(child));
        }
        return true;
    }

    // Stores the parameter's index in out, or −1 with an error at the node when the name is
    // unknown.
    bool readParameterRef(const Node& n, int& out) {
        std::string name;
        if (!r_.readString(n, name)) return false;
        out = c_->findParameter(name);
        return out >= 0 || r_.fail(n, "no parameter \"" + name + "\"");
    }

    bool readCallback(const Node& n, AnimatorState& s) {
        if (!r_.expectMapping(n, "a callback")) return false;
        const Node* type = r_.require(n, "type");
        std::string tn;
        if (!type || !r_.readString(*type, tn)) return false;
        // The type has to be known in both places: one supplies the function that creates the
        // callback, the other describes the fields it may be given.
        const StateCallbackType* cbType = StateCallbackTypes::instance().find(tn);
        const TypeDesc* desc = Registry::instance().find(tn);
        if (!cbType || !desc) return r_.fail(*type, "unknown state callback type \"" + tn + "\"");
        StateCallbackDef def;
        def.typeName = tn;
        def.create = cbType->create;
        // Every key except "type" is taken as a field of the callback. Fields the file leaves out
        // are not recorded.
        for (const MapEntry& e : n.entries()) {
            if (e.key == "type") continue;
            const FieldDesc* fd = desc->findField(e.key);
            if (!fd) return r_.fail(e.keyMark, tn + " has no field \"" + std::string(e.key) + "\"");
            StateCallbackField f;
            f.name = e.key;
            f.kind = fd->kind;
            // The address and kind are stored with the value, so the name need not be looked up
            // again when the field is set.
            f.address = fd->address;
            if (!readFieldValue(e.value, *fd, f)) return false;
            def.fields.push_back(std::move(f));
        }
        s.callbacks.push_back(std::move(def));
        return true;
    }

    // The kind decides which member of f receives the value: b, i, s, or the first one to four
    // numbers of f. The other members keep their defaults.
    bool readFieldValue(const Node& v, const FieldDesc& fd, StateCallbackField& f) {
        switch (fd.kind) {
            case FieldKind::Bool:
                return r_.readBool(v, f.b);
            case FieldKind::Int:
                return r_.readInt(v, f.i);
            case FieldKind::Float:
                return r_.readFloat(v, f.f[0]);
            case FieldKind::String:
                return r_.readString(v, f.s);
            case FieldKind::Vec2:
                return r_.readNumbers(v, f.f, 2, "[x, y]");
            case FieldKind::Vec3:
                return r_.readNumbers(v, f.f, 3, "[x, y, z]");
            case FieldKind::Vec4:
                return r_.readNumbers(v, f.f, 4, "[x, y, z, w]");
            case FieldKind::Color:
                // Alpha is set before reading, so [1, 0.5, 0] becomes opaque; with four numbers
                // the fourth replaces it.
                f.f[3] = 1.0f;
                if (v.isSequence() && v.size() == 3) return r_.readNumbers(v, f.f, 3, "[r, g, b]");
                return r_.readNumbers(v, f.f, 4, "[r, g, b] or [r, g, b, a]");
            case FieldKind::Enum: {
                std::string name;
                if (!r_.readString(v, name)) return false;
                const EnumDesc* e = fd.enumDesc ? fd.enumDesc() : nullptr;
                // The file gives an enum value by name and its number ends up in f.i. An enum
                // field without a description is refused like an unknown name.
                if (!e || !e->find(name, f.i))
                    return r_.fail(v, "\"" + name + "\" is not a value of " + fd.name);
                f.setEnum = fd.setEnum;
                return true;
            }
            default:
                return r_.fail(v, std::string("a state callback field cannot be ") + fieldKindName(fd.kind));
        }
    }

    // Appends one transition to out. The destination must be a state of the same layer, and all
    // state names of the layer must have been read by now.
    bool readTransition(const Node& n, const AnimatorLayer& layer, bool fromAny,
                        std::vector<AnimatorTransition>& out) {
        if (!r_.expectMapping(n, "a transition")) return false;
        // canTransitionToSelf is refused on a state's own transitions, where it would have no
        // effect; so reading it further down leaves it false for them.
        if (fromAny ? !r_.checkKeys(
                          n, {"to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"})
                    : !r_.checkKeys(n, {"to", "conditions", "exitTime", "duration", "offset"}))
            return false;
        AnimatorTransition t;
        const Node* to = r_.require(n, "to");
        std::string dest;
        if (!to || !r_.readString(*to, dest)) return false;
        t.destination = stateIndex(layer, dest);
        if (t.destination < 0)
            return r_.fail(*to, "no state \"" + dest + "\" in layer \"" + layer.name + "\"");
        if (const Node* et = n.find("exitTime")) {
            // The key's presence counts, not its value: with exitTime 0 a looping state waits
            // until its next cycle begins, while without the key the transition may happen at
            // once.
            t.hasExitTime = true;
            if (!r_.readFloat(*et, t.exitTime)) return false;
            if (t.exitTime < 0.0f) return r_.fail(*et, "exitTime must not be negative");
        }
        if (!r_.optFloat(n, "duration", t.duration) || !r_.optFloat(n, "offset", t.offset) ||
            !r_.optBool(n, "canTransitionToSelf", t.canTransitionToSelf))
            return false;
        // The default duration is positive, so a negative one can only come from the file and the
        // node is there to point at.
        if (t.duration < 0.0f) return r_.fail(*n.find("duration"), "duration must not be negative");
        if (const Node* cs = n.find("conditions")) {
            if (!r_.expectSequence(*cs, "conditions")) return false;
            for (const Node& c : cs->items()) {
                AnimatorCondition cond;
                if (!readCondition(c, cond)) return false;
                t.conditions.push_back(cond);
            }
        }
        // With neither, the transition would fire at the first check and the source state could
        // never play on.
        if (!t.hasExitTime && t.conditions.empty())
            return r_.fail(n, "a transition needs conditions or an exit time");
        out.push_back(std::move(t));
        return true;
    }

    // "Attack", "!Eating", "Vertical > 0.1", "HitID == 2", or {parameter, mode, threshold}.
    bool readCondition(const Node& n, AnimatorCondition& c) {
        std::string param;
        // Stays "If" unless the mapping names a mode or the text has an operator or a leading "!".
        std::string mode = "If";
        if (n.isMapping()) {
            if (!r_.checkKeys(n, {"parameter", "mode", "threshold"})) return false;
            const Node* p = r_.require(n, "parameter");
            if (!p || !r_.readString(*p, param) || !r_.optString(n, "mode", mode) ||
                !r_.optFloat(n, "threshold", c.threshold))
                return false;
        } else {
            std::string text;
            if (!r_.readString(n, text)) return false;
            static const std::pair<const char*, const char*> kOps[] = {
                {"==", "Equals"}, {"!=", "NotEqual"}, {">", "Greater"}, {"<", "Less"}};
            param = trim(text);
            // Operators are tried in table order, not by their place in the text. There is no
            // ">=": "Vertical >= 1" matches ">" and then fails, because "= 1" is not a number.
            for (const auto& [op, name] : kOps) {
                std::size_t at = text.find(op);
                if (at == std::string::npos) continue;
                param = trim(text.substr(0, at));
                std::string value = trim(text.substr(at + std::string_view(op).size()));
                auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), c.threshold);
                // The whole rest must be a number: "0.1x" stops before the x and is refused, as is
                // nothing at all after the operator.
                if (ec != std::errc() || end != value.data() + value.size() || value.empty())
                    return r_.fail(n, "condition \"" + text + "\": expected a number after " + op);
                mode = name;
                break;
            }
            // Only for text without an operator; "! Eating" gives the parameter "Eating" with
            // IfNot.
            if (mode == "If" && !param.empty() && param[0] == '!') {
                mode = "IfNot";
                param = trim(param.substr(1));
            }
        }
        // Both forms meet here, so name, mode and type are checked alike for text and mapping.
        c.parameter = c_->findParameter(param);
        if (c.parameter < 0) return r_.fail(n, "no parameter \"" + param + "\"");
        AnimatorParameterType type = c_->parameters[std::size_t(c.parameter)].type;
        using T = AnimatorParameterType;
        if (mode == "If")
            c.mode = ConditionMode::If;
        else if (mode == "IfNot")
            c.mode = ConditionMode::IfNot;
        else if (mode == "Greater")
            c.mode = ConditionMode::Greater;
        else if (mode == "Less")
            c.mode = ConditionMode::Less;
        else if (mode == "Equals")
            c.mode = ConditionMode::Equals;
        else if (mode == "NotEqual")
            c.mode = ConditionMode::NotEqual;
        else
            return r_.fail(n, "condition mode must be If, IfNot, Greater, Less, Equals or NotEqual");
        // Keeps each mode to the types for which Animator::conditionsHold reads the right value.
        // If reads the bool that triggers share, and Equals reads the int, so "Vertical == 1" on a
        // float parameter is refused. A trigger can only be tested for being set.
        bool fits = false;
        switch (c.mode) {
            case ConditionMode::If:
                fits = type == T::Bool || type == T::Trigger;
                break;
            case ConditionMode::IfNot:
                fits = type == T::Bool;
                break;
            case ConditionMode::Greater:
            case ConditionMode::Less:
                fits = type == T::Float || type == T::Int;
                break;
            case ConditionMode::Equals:
            case ConditionMode::NotEqual:
                fits = type == T::Int;
                break;
        }
        if (!fits)
            return r_.fail(n, "condition " + mode + " does not apply to the " + typeName(type) +
                                  " parameter \"" + param + "\"");
        return true;
    }

    // Returns a clip that something else keeps alive: the store, or the controller's ownClips. On
    // failure returns nullptr with the reason in error, which readMotion reports at the clip's
    // node.
    const AnimClip* findClip(const std::string& path, std::string& error) {
        if (store_) return loadAnimClip(*store_, path, error);
        // Several states may name the same clip; without a store it is read once per file and the
        // pointer reused.
        if (auto it = ownClips_.find(path); it != ownClips_.end()) return it->second;
        std::shared_ptr<const AnimClip> read = readAnimClip(path, error);
        if (!read) return nullptr;
        // The shared pointer goes to the controller, since motions and ownClips_ hold plain
        // pointers and the reader is gone after loading.
        c_->ownClips.push_back(read);
        return ownClips_.emplace(path, read.get()).first->second;
    }

    // Collects the error text for the whole read; the read functions only pass false upward.
    animyaml::Reader r_;
    AssetStore* store_;
    std::map<std::string, const AnimClip*> ownClips_;  // by file, without a store
    // Set by read() and owned there, so it is of use only while a read is running.
    AnimatorController* c_ = nullptr;
    std::string clipDir_;
};

}  // namespace

std::unique_ptr<AnimatorController> readAnimatorController(const std::string& path, AssetStore& store,
                                                           std::string& error) {
    ControllerReader reader(path, &store);
    std::unique_ptr<AnimatorController> c = reader.readFile();
    if (!c) {
        error = reader.error();
        return nullptr;
    }
    // Set only on a complete controller, which still belongs to the caller and is not in the store
    // yet.
    c->setPath(path);
    return c;
}

// Looks in the store before reading, so later calls with the same path give the same controller. A
// failed read adds no controller, so the next call tries the file again.
AnimatorController* loadAnimatorController(AssetStore& store, const std::string& path, std::string* error) {
    if (Asset* found = store.findAsset(path)) {
        // The path is shared by every kind of asset in the store, so the type has to be checked
        // before the result is used as a controller.
        if (auto* c = dynamic_cast<AnimatorController*>(found)) return c;
        std::string e = yaml::errorAt(path, {}, "already loaded as another kind of asset");
        log::error(e);
        if (error) *error = e;
        return nullptr;
    }
    std::string e;
    std::unique_ptr<AnimatorController> c = readAnimatorController(path, store, e);
    if (!c) {
        log::error(e);
        if (error) *error = e;
        return nullptr;
    }
    // The store takes ownership; the returned pointer is for use only and must not be deleted by
    // the caller.
    return static_cast<AnimatorController*>(store.addAsset(path, std::move(c)));
}

namespace {

// Keeps a finished controller as a pattern and hands out a separate copy per make() call. The
// plain clip pointers in the copied motions stay valid because ownClips is copied with them, even
// after this object is gone.
class ReadController final : public ReadAsset {
public:
    explicit ReadController(std::unique_ptr<AnimatorController> c) : c_(std::move(c)) {}
    // Copies share the clips, which nothing changes once read.
    std::unique_ptr<Asset> make() const override { return std::make_unique<AnimatorController>(*c_); }

private:
    std::unique_ptr<AnimatorController> c_;
};

}  // namespace

// Reads an already parsed document. Its file name stands in for the path, so clips are found
// relative to it, and the null store makes the controller keep them itself.
std::unique_ptr<const ReadAsset> readControllerAsset(const yaml::Document& doc, std::string& error) {
    ControllerReader reader(doc.fileName(), nullptr);
    std::unique_ptr<AnimatorController> c = reader.read(doc);
    if (!c) {
        error = reader.error();
        return nullptr;
    }
    return std::make_unique<ReadController>(std::move(c));
}

}  // namespace ob
