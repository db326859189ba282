// Values of fields: each is checked against its field's kind and turned into a write for the builder.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/scene/plan_loader.h"

namespace ob::scene {
namespace {

const char* vecShape(int count) { return count == 2 ? "[x, y]" : count == 3 ? "[x, y, z]" : "[x, y, z, w]"; }

// The digit's value, or -1 for any other character, which readColor uses to test a text before
// converting it.
int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// Joins the names with commas for error messages.
std::string enumNames(const EnumDesc& e) {
    std::string out;
    for (const auto& value : e.values) out += (out.empty() ? "" : ", ") + value.first;
    return out;
}

}  // namespace

// Finds a field faster when a file lists fields in their declared order: the one after the
// previous hit is tried first, and a full search follows only if that misses. `last` is the
// caller's memory between keys; it starts as null and must point into a type's field array, since
// the next field is reached by pointer arithmetic. An unknown key returns null and leaves `last`
// as it was.
const FieldDesc* findFieldInOrder(const TypeDesc& type, std::string_view key, const FieldDesc*& last) {
    // Only within the type's own fields, which findField searches before its bases'.
    if (last && last->ownerType == &type) {
        // May be one past the end, so it is compared with the end before its name is read.
        const FieldDesc* next = last + 1;
        if (next != type.fields.data() + type.fields.size() && next->name == key) return last = next;
    }
    const FieldDesc* found = type.findField(key);
    if (found) last = found;
    return found;
}

// Builds the place of a value for messages by walking from the outermost field inwards. A field
// `count` in the third record of `waves` in type Spawner reads "Spawner.waves[2].count". Only the
// outermost level carries the type name, and an explicit owner takes precedence over the type that
// declares the field.
std::string Where::label() const {
    if (parent) return parent->label() + (element ? "[" + std::to_string(index) + "]" : "." + field->name);
    const TypeDesc* type = owner ? owner : field->ownerType;
    return (type ? type->name + "." : std::string()) + field->name;
}

// The outermost field of a nested value. Pending references store it, with its owner, because the
// chain of Where objects lives on the stack of the readField calls and is gone once they return.
const FieldDesc* Where::top() const {
    const Where* w = this;
    while (w->parent) w = w->parent;
    return w->field;
}

// An owner given by the caller wins over the type that declares the field, as in label().
const TypeDesc* Where::topOwner() const {
    const Where* w = this;
    while (w->parent) w = w->parent;
    return w->owner ? w->owner : w->field->ownerType;
}

// Notes a reference that can only be settled later and fills in what every kind needs. The caller
// adds the rest through the returned reference straight away, before another entry is added.
// `target` is the index of a Target already in the program.
Loader::Pending& Loader::addPending(FileContext& c, std::uint32_t target, std::string_view path,
                                    yaml::Mark mark, Need need) {
    Pending& p = pending_.emplace_back();
    p.program = &c.program;
    p.unit = c.unit;
    p.target = target;
    p.path = path;
    p.mark = mark;
    p.file = &c.file;
    p.need = need;
    return p;
}

// Returns the plan's index in `to`, adding it on first sight, so a plan used many times is listed
// once. The table holds index + 1, with 0 for not listed yet: the first plan added stores 1 and
// returns 0.
template <class Plan>
std::uint32_t Loader::list(FileContext& c, std::vector<const Plan*>& to, const Plan& plan) {
    // Assets and templates share one count of serials, so one table serves both lists.
    if (plan.serial >= c.listed.size())
        c.listed.resize(std::max<std::size_t>(plan.serial + 1, cache_.serials.load()), 0);
    std::uint32_t& slot = c.listed[plan.serial];
    if (slot == 0) {
        to.push_back(&plan);
        slot = std::uint32_t(to.size());
    }
    return slot - 1;
}
// The template's body is in this file, so the two forms used elsewhere must be instantiated here
// to link.
template std::uint32_t Loader::list(FileContext&, std::vector<const AssetPlan*>&, const AssetPlan&);
template std::uint32_t Loader::list(FileContext&, std::vector<const TemplatePlan*>&, const TemplatePlan&);

// Hands out an index and not a pointer, since the list may move as it grows.
std::uint32_t Loader::addTarget(Program& p, Target t) {
    p.targets.push_back(t);
    return std::uint32_t(p.targets.size() - 1);
}

// Turns one value into instructions at the end of the program. A plain value gives one; a list or
// record gives a begin, its contents and an end. The list [4, 7] of ints becomes BeginList with 2,
// Int 4 at index 0, Int 7 at index 1, End. `index` is the place in the enclosing list, 0
// elsewhere. After a failure the instructions already added stay, so the program must not be run.
bool Loader::readField(FileContext& c, const Where& w, const yaml::Node& n, std::uint32_t index) {
    const FieldDesc& f = *w.field;
    auto wrong = [&](const std::string& what) { return fail(c.file, n.mark(), w.label() + ": " + what); };
    Instr in;
    in.field = &f;
    in.index = index;
    switch (f.kind) {
        case FieldKind::List: {
            if (!n.isNull() && !n.isSequence())
                return wrong("expected a list (a sequence), found " + n.describe());
            // All three are needed later: the element's description to read items, the two
            // functions to size the list and reach its items.
            if (!f.element || !f.listResize || !f.listAt)
                return wrong("the list field is not fully registered");
            in.op = Op::BeginList;
            in.v.i = std::int32_t(n.size());
            c.program.instrs.push_back(in);
            for (std::uint32_t i = 0; i < n.size(); ++i) {
                // Points to `w` on the stack, which is fine because the element is read before
                // this call returns.
                Where element{f.element.get(), &w, true, i};
                if (!readField(c, element, n[i], i)) return false;
            }
            c.program.instrs.push_back(Instr{});  // End
            return true;
        }
        case FieldKind::Record: {
            // Remembers the last record field's type. The items of a list of records share one
            // element field, so the type is looked up once for the whole list.
            if (&f != recordField_) {
                recordField_ = &f;
                recordType_ = f.record ? f.record() : nullptr;
            }
            // A local copy, because reading the fields below may meet a nested record and
            // overwrite recordType_.
            const TypeDesc* record = recordType_;
            if (!record) return wrong("its record type is not registered");
            if (!n.isMapping())
                return wrong("expected a record (a mapping of " + record->name + " fields), found " +
                             n.describe());
            in.op = Op::BeginRecord;
            c.program.instrs.push_back(in);
            const FieldDesc* last = nullptr;
            for (const yaml::MapEntry& e : n.entries()) {
                const FieldDesc* sub = findFieldInOrder(*record, e.key, last);
                if (!sub)
                    return fail(c.file, e.keyMark,
                                "unknown field \"" + std::string(e.key) + "\" of type " + record->name);
                // No owner is given: the label gets its type name from the outermost level.
                if (!readField(c, Where{sub, &w}, e.value, 0)) return false;
            }
            c.program.instrs.push_back(Instr{});
            return true;
        }
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef:
        case FieldKind::AssetRef:
            in.op = Op::Ref;
            if (!readRef(c, w, n, in.v.index)) return false;
            break;
        case FieldKind::Response:
            in.op = Op::Response;
            if (!readResponse(c, w, n, in.v.index)) return false;
            break;
        default:
            if (!readScalar(c, w, n, in)) return false;
            break;
    }
    // Reached by single values only, and after a successful read, so a refused value adds no
    // instruction of its own.
    c.program.instrs.push_back(in);
    return true;
}

// Checks a plain value and fills in the operation and payload of `in`; the caller appends it.
// `index` and `field` are already set there.
bool Loader::readScalar(FileContext& c, const Where& w, const yaml::Node& n, Instr& in) {
    const FieldDesc& f = *w.field;
    auto wrong = [&](const std::string& what) { return fail(c.file, n.mark(), w.label() + ": " + what); };
    std::string why;
    switch (f.kind) {
        case FieldKind::Bool:
            in.op = Op::Bool;
            // The reader fills `why` on failure, and wrong() returns false after reporting it, so
            // both outcomes fit one expression.
            return n.asBool(in.v.b, why) || wrong(why);
        case FieldKind::Int:
            in.op = Op::Int;
            return n.asInt32(in.v.i, why) || wrong(why);
        case FieldKind::Float:
            in.op = Op::Float;
            return n.asFloat32(in.v.f[0], why) || wrong(why);
        case FieldKind::String:
            if (!n.isScalar()) return wrong("expected a text, found " + n.describe());
            in.op = Op::String;
            in.v.text = n.text();
            return true;
        case FieldKind::Vec2:
        case FieldKind::Vec3:
        case FieldKind::Vec4:
            in.op = Op::Vec;
            in.count = std::uint8_t(f.kind == FieldKind::Vec2 ? 2 : f.kind == FieldKind::Vec3 ? 3 : 4);
            // The kind fixes the number of items exactly: a Vec3 with two numbers is an error and
            // is not padded.
            return readVec(c, n, in.count, in.v.f, &w);
        case FieldKind::Color:
            in.op = Op::Color;
            in.count = 4;
            return readColor(c, w, n, in.v.f);
        case FieldKind::Enum: {
            const EnumDesc* e = f.enumDesc ? f.enumDesc() : nullptr;
            // Without setEnum the value could be read but not written to the object, so it is
            // refused here.
            if (!e || !f.setEnum) return wrong("its enumeration has no registered names");
            if (!n.isScalar()) return wrong("expected one of " + enumNames(*e) + ", found " + n.describe());
            int value = 0;
            if (!e->find(n.text(), value))
                return wrong("unknown value \"" + std::string(n.text()) + "\" (expected one of " +
                             enumNames(*e) + ")");
            in.op = Op::Enum;
            in.v.i = value;
            return true;
        }
        default:
            return wrong(std::string("fields of kind ") + fieldKindName(f.kind) + " cannot be read here");
    }
}

// Reads exactly `count` numbers into `out`, which must have room for them. Messages name the field
// `w`, or `what` when there is no field. On failure `out` may be partly written.
bool Loader::readVec(FileContext& c, const yaml::Node& n, int count, float* out, const Where* w,
                     std::string_view what) {
    // A lambda, so the text is built only when something is wrong.
    auto label = [&] { return w ? w->label() : std::string(what); };
    if (!n.isSequence() || n.size() != std::size_t(count)) {
        std::string found =
            n.isSequence() ? "a sequence of " + std::to_string(n.size()) + " items" : n.describe();
        return fail(c.file, n.mark(),
                    label() + ": expected " + vecShape(count) + " (" + std::to_string(count) +
                        " numbers), found " + found);
    }
    std::string why;
    for (int i = 0; i < count; ++i) {
        if (!n[std::size_t(i)].asFloat32(out[i], why))
            return fail(c.file, n[std::size_t(i)].mark(), label() + ": " + why);
    }
    return true;
}

// Writes four floats in 0..1, whichever form the colour has; alpha is 1 unless given.
bool Loader::readColor(FileContext& c, const Where& w, const yaml::Node& n, float* out) {
    const char* expected = "expected [r, g, b], [r, g, b, a] (0..1) or \"#rrggbb\", found ";
    auto wrong = [&](yaml::Mark m, const std::string& what) {
        return fail(c.file, m, w.label() + ": " + what);
    };
    if (n.isScalar()) {
        std::string_view t = n.text();
        // A # with 6 or 8 hex digits. The loop stops at the first bad digit, so the conversion
        // below never sees -1.
        bool ok = (t.size() == 7 || t.size() == 9) && t[0] == '#';
        for (std::size_t i = 1; ok && i < t.size(); ++i) ok = hexDigit(t[i]) >= 0;
        if (!ok) return wrong(n.mark(), expected + n.describe());
        out[3] = 1.0f;
        // Two digits make one component: "#ff8000" gives 255/255 = 1, 128/255 ≈ 0.502 and 0. With
        // 8 digits the fourth pair replaces the alpha set above.
        for (std::size_t i = 1, k = 0; i < t.size(); i += 2, ++k)
            out[k] = float(hexDigit(t[i]) * 16 + hexDigit(t[i + 1])) / 255.0f;
        return true;
    }
    if (!n.isSequence() || (n.size() != 3 && n.size() != 4)) {
        // `colour: #ff0000` unquoted is a comment, which leaves the value empty
        std::string hint = n.isNull() ? " (quote hex colours: \"#rrggbb\")" : "";
        return wrong(n.mark(), expected + n.describe() + hint);
    }
    out[3] = 1.0f;
    std::string why;
    for (std::size_t i = 0; i < n.size(); ++i) {
        if (!n[i].asFloat32(out[i], why)) return wrong(n[i].mark(), why);
        // Written as a negated range test so that NaN, which fails every comparison, is refused as
        // well.
        if (!(out[i] >= 0.0f && out[i] <= 1.0f))
            return wrong(n[i].mark(), "colour components are 0..1, found " + std::string(n[i].text()));
    }
    return true;
}

// Recognises {asset: path} and {template: path}: a mapping with exactly one such key and a plain
// text. The outputs are set only when it returns true.
bool Loader::refShape(const yaml::Node& n, std::string_view& kind, const yaml::Node*& path) {
    if (!n.isMapping() || n.size() != 1) return false;
    const yaml::MapEntry& e = n.entries()[0];
    if ((e.key != "asset" && e.key != "template") || !e.value.isScalar()) return false;
    kind = e.key;
    path = &e.value;
    return true;
}

// Reads a reference into a new Target and returns its index in `out`. Assets and templates are
// found at once through their plans; an object path is only checked for its form and left as a
// Pending. Which forms are allowed depends on the field: an asset field takes only assets, the
// others only object paths and templates, and all take null.
bool Loader::readRef(FileContext& c, const Where& w, const yaml::Node& n, std::uint32_t& out) {
    const FieldDesc& f = *w.field;
    auto wrong = [&](yaml::Mark m, const std::string& what) {
        return fail(c.file, m, w.label() + ": " + what);
    };
    const bool assetField = f.kind == FieldKind::AssetRef;
    const char* expected = assetField ? "{asset: path}" : "an object path, {template: path}";
    Target t;
    // Null also gets a target, a default one, so the field is still written explicitly.
    if (n.isNull()) {
        out = addTarget(c.program, t);
        return true;
    }
    if (n.isScalar()) {
        if (assetField)
            return wrong(n.mark(), std::string("expected ") + expected + " or null, found " + n.describe());
        // c.unit is unset while an asset file is read; there are no scene objects for a path to
        // name.
        if (!c.unit)
            return wrong(n.mark(), "an asset cannot refer to scene objects, found the path " + n.describe());
        if (n.text().empty() || n.text()[0] != '/')
            return wrong(n.mark(), "expected an object path starting with /, found " + n.describe());
        t.kind = f.kind == FieldKind::TransformRef   ? TargetKind::Transform
                 : f.kind == FieldKind::ComponentRef ? TargetKind::Component
                                                     : TargetKind::Object;
        out = addTarget(c.program, t);
        // The target holds only its kind so far; the path, the field and its outermost owner go
        // into the Pending, enough to settle it and word an error later.
        Pending& p = addPending(c, out, n.text(), n.mark(), Need::Field);
        p.field = &f;
        p.top = w.top();
        p.owner = w.topOwner();
        return true;
    }
    std::string_view kind;
    const yaml::Node* pathNode = nullptr;
    if (!refShape(n, kind, pathNode))
        return wrong(n.mark(), std::string("expected ") + expected + " or null, found " + n.describe());
    std::string_view path = pathNode->text();
    if (kind == "asset") {
        if (!assetField)
            return wrong(n.mark(), std::string("expected ") + expected + " or null, found {asset: ...}");
        const AssetPlan* a = asset(path, c.file, pathNode->mark());
        if (!a) return false;
        // The check needs a prototype object of the asset's type, so the last accepted pair of
        // field and type is remembered: a list of fifty assets of one type is checked once. Only
        // successes are stored, so a refusal can never be skipped.
        if (&f != acceptedField_ || a->type != acceptedType_) {
            if (!f.accepts || !f.accepts(prototype(*a->type)))
                return wrong(pathNode->mark(),
                             "asset " + a->path + " is a " + a->type->name + ", expected a " + f.targetType);
            acceptedField_ = &f;
            acceptedType_ = a->type;
        }
        t.kind = TargetKind::Asset;
        t.path = assetIndex(c, *a);
        out = addTarget(c.program, t);
        return true;
    }
    if (assetField)
        return wrong(n.mark(), std::string("expected ") + expected + " or null, found {template: ...}");
    const TemplatePlan* tp = templ(path, c.file, pathNode->mark());
    if (!tp) return false;
    t.path = templateIndex(c, *tp);
    // A component field needs one particular component of the template's root, so it alone needs
    // the Pending below; the object and its transform can be named without it.
    t.kind = f.kind == FieldKind::TransformRef   ? TargetKind::TemplateTransform
             : f.kind == FieldKind::ComponentRef ? TargetKind::TemplateComponent
                                                 : TargetKind::Template;
    out = addTarget(c.program, t);
    if (t.kind == TargetKind::TemplateComponent) {
        // the template may still be being read (a reference back to it): its root is complete later
        Pending& p = addPending(c, out, path, pathNode->mark(), Need::Field);
        p.field = &f;
        p.top = w.top();
        p.owner = w.topOwner();
        p.templ = tp;
    }
    return true;
}

// Reads a list of actions into the program's shared action array and returns the index of its
// ResponsePlan.
bool Loader::readResponse(FileContext& c, const Where& w, const yaml::Node& n, std::uint32_t& out) {
    if (!n.isNull() && !n.isSequence())
        return fail(c.file, n.mark(),
                    w.label() + ": expected a list of actions {target, call, arg}, found " + n.describe());
    // The start is taken before the actions are added, and readAction adds none itself, so they
    // lie side by side: with 5 actions present, a list of two gives start 5 and count 2, and the
    // next response starts at 7.
    ResponsePlan rp{std::uint32_t(c.program.actions.size()), std::uint32_t(n.size())};
    for (const yaml::Node& item : n.items()) {
        ActionPlan a;
        if (!readAction(c, w, item, a)) return false;
        c.program.actions.push_back(a);
    }
    out = std::uint32_t(c.program.responses.size());
    c.program.responses.push_back(rp);
    return true;
}

// Collects the keys first, so they may come in any order, then settles the call before the target,
// because the operation's type decides which form of target is right. The argument comes last,
// checked against what the operation takes.
bool Loader::readAction(FileContext& c, const Where& w, const yaml::Node& n, ActionPlan& a) {
    if (!n.isMapping())
        return fail(c.file, n.mark(),
                    w.label() + ": expected an action {target, call, arg}, found " + n.describe());
    const yaml::Node* target = nullptr;
    const yaml::Node* call = nullptr;
    const yaml::Node* arg = nullptr;
    for (const yaml::MapEntry& e : n.entries()) {
        if (e.key == "target")
            target = &e.value;
        else if (e.key == "call")
            call = &e.value;
        else if (e.key == "arg")
            arg = &e.value;
        else
            return fail(
                c.file, e.keyMark,
                "unknown key \"" + std::string(e.key) + "\" in an action (expected target, call, arg)");
    }
    if (!call) return fail(c.file, n.mark(), "missing required key \"call\" in an action");
    if (!target) return fail(c.file, n.mark(), "missing required key \"target\" in an action");
    const std::string_view text = call->text();
    // Splits at the first dot: "Door.Open" has it at 4 and gives "Door" and "Open". A missing dot,
    // or nothing before or after it, is refused below.
    std::size_t dot = call->isScalar() ? text.find('.') : std::string_view::npos;
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == text.size())
        return fail(c.file, call->mark(), "call: expected TypeName.OperationName, found " + call->describe());
    std::string_view typeName = text.substr(0, dot);
    std::string_view opName = text.substr(dot + 1);
    const TypeDesc* type = findType(typeName);
    if (!type)
        return fail(c.file, call->mark(),
                    "unknown type \"" + std::string(typeName) + "\" in call " + std::string(text));
    const OperationDesc* op = type->findOperation(opName);
    if (!op || !op->call)
        return fail(c.file, call->mark(),
                    "type " + type->name + " has no operation \"" + std::string(opName) + "\"");
    a.operation = op;

    Target t;
    std::string_view kind;
    const yaml::Node* pathNode = nullptr;
    if (target->isScalar()) {
        if (!c.unit)
            return fail(c.file, target->mark(),
                        "an asset cannot refer to scene objects, found the path " + target->describe());
        if (target->text().empty() || target->text()[0] != '/')
            return fail(c.file, target->mark(),
                        "target: expected an object path starting with /, found " + target->describe());
        // An object path can stand only for an object or one of its components; operations of
        // asset types need the {asset: path} form.
        if (type->role != TypeRole::Component && type->role != TypeRole::Object)
            return fail(c.file, target->mark(),
                        std::string(text) + " is an operation of the asset type " + type->name +
                            ": its target is {asset: path}");
        t.kind = type->role == TypeRole::Object ? TargetKind::Object : TargetKind::Component;
        a.target = addTarget(c.program, t);
        // Whether the object exists is left for later, so the type, operation and call text are
        // kept for that check and its message.
        Pending& p = addPending(c, a.target, target->text(), target->mark(), Need::CallTarget);
        p.callType = type;
        p.operation = op;
        p.call = text;
    } else if (refShape(*target, kind, pathNode) && kind == "asset") {
        if (type->role != TypeRole::Asset)
            return fail(c.file, target->mark(),
                        std::string(text) + " needs an object path as its target, found {asset: ...}");
        const AssetPlan* ap = asset(pathNode->text(), c.file, pathNode->mark());
        if (!ap) return false;
        // A derived asset type may be the target of an operation of its base.
        if (!isA(*ap->type, *type))
            return fail(c.file, pathNode->mark(),
                        "asset " + ap->path + " is a " + ap->type->name + ", not a " + type->name);
        t.kind = TargetKind::Asset;
        t.path = assetIndex(c, *ap);
        a.target = addTarget(c.program, t);
    } else {
        return fail(c.file, target->mark(),
                    "target: expected an object path or {asset: path}, found " + target->describe());
    }

    // Records which of the plan's argument members readArg fills.
    a.arg = op->arg;
    if (op->arg == ArgKind::None) {
        // Tests that the key is present, so even `arg: null` is refused here.
        if (arg)
            return fail(c.file, arg->mark(),
                        std::string(text) + " takes no argument, found arg: " + arg->describe());
        return true;
    }
    // An object argument may be null, but it has to be written as such; leaving out the key is an
    // error.
    if (!arg)
        return fail(c.file, n.mark(),
                    std::string(text) + " takes " + argKindName(op->arg) + " (arg:), none given");
    return readArg(c, text, arg, a);
}

// Reads the argument in the form the operation takes. `a.operation` must be set, and `n` must not
// be null unless the operation takes no argument; readAction sees to both.
bool Loader::readArg(FileContext& c, std::string_view call, const yaml::Node* n, ActionPlan& a) {
    const OperationDesc& op = *a.operation;
    auto wrong = [&](yaml::Mark m, const std::string& what) {
        return fail(c.file, m, std::string(call) + " takes " + argKindName(op.arg) + ": " + what);
    };
    std::string why;
    switch (op.arg) {
        case ArgKind::None:
            return true;
        case ArgKind::Int:
            return n->asInt32(a.i, why) || wrong(n->mark(), why);
        case ArgKind::Float:
            return n->asFloat32(a.f, why) || wrong(n->mark(), why);
        case ArgKind::Bool:
            return n->asBool(a.b, why) || wrong(n->mark(), why);
        case ArgKind::String:
            if (!n->isScalar()) return wrong(n->mark(), "expected a text, found " + n->describe());
            a.text = n->text();
            return true;
        // The only kind that needs a target; it is handled after the switch.
        case ArgKind::Object:
            break;
    }
    Target t;
    if (n->isNull()) {
        a.argTarget = addTarget(c.program, t);
        return true;
    }
    if (n->isScalar()) {
        if (!c.unit)
            return wrong(n->mark(),
                         "an asset cannot refer to scene objects, found the path " + n->describe());
        if (n->text().empty() || n->text()[0] != '/')
            return wrong(n->mark(), "expected an object path starting with /, found " + n->describe());
        a.argTarget = addTarget(c.program, t);
        // The argument's type can be checked only once the object is known, so the operation goes
        // along.
        Pending& p = addPending(c, a.argTarget, n->text(), n->mark(), Need::CallArg);
        p.operation = &op;
        p.call = call;
        return true;
    }
    std::string_view kind;
    const yaml::Node* pathNode = nullptr;
    if (!refShape(*n, kind, pathNode))
        return wrong(n->mark(),
                     "expected an object path, {asset: path} or {template: path}, found " + n->describe());
    if (kind == "asset") {
        const AssetPlan* ap = asset(pathNode->text(), c.file, pathNode->mark());
        if (!ap) return false;
        // An asset's type is known now, so it is checked now; an operation without acceptsArg
        // takes no asset.
        if (!op.acceptsArg || !op.acceptsArg(prototype(*ap->type)))
            return wrong(pathNode->mark(),
                         "a " + op.argType + ", found asset " + ap->path + " (a " + ap->type->name + ")");
        t.kind = TargetKind::Asset;
        t.path = assetIndex(c, *ap);
        a.argTarget = addTarget(c.program, t);
        return true;
    }
    const TemplatePlan* tp = templ(pathNode->text(), c.file, pathNode->mark());
    if (!tp) return false;
    t.path = templateIndex(c, *tp);
    // The argument type's name decides what is passed: the template's object, its transform, or
    // for any other name a component, which stays pending like a component field in readRef.
    t.kind = op.argType == "GameObject" || op.argType == "Object" ? TargetKind::Template
             : op.argType == "Transform"                          ? TargetKind::TemplateTransform
                                                                  : TargetKind::TemplateComponent;
    a.argTarget = addTarget(c.program, t);
    if (t.kind == TargetKind::TemplateComponent) {
        Pending& p = addPending(c, a.argTarget, tp->path, pathNode->mark(), Need::CallArg);
        p.operation = &op;
        p.call = call;
        p.templ = tp;
    }
    return true;
}

}  // namespace ob::scene
