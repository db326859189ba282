// References by object path, and type tests: run once every file of a prepare is read, so a reference
// may point forward in its file, or into a template that was still being read when it was met.
#include "engine/scene/plan_loader.h"

namespace ob::scene {
namespace {

std::string fieldLabel(const TypeDesc* owner, const FieldDesc& top, const FieldDesc& leaf) {
    std::string s = (owner ? owner->name + "." : std::string()) + top.name;
    // a record's field goes by its name; a list element has no owner of its own
    if (&leaf != &top) s += leaf.ownerType ? "." + leaf.name : std::string("[]");
    return s;
}

}  // namespace

Object* Loader::prototype(const TypeDesc& type) {
    auto it = prototypes_.find(&type);
    if (it != prototypes_.end()) return it->second.get();
    std::unique_ptr<Object> made;
    if (type.createComponent)
        made = type.createComponent();
    else if (type.createAsset)
        made = type.createAsset();
    Object* raw = made.get();
    prototypes_.emplace(&type, std::move(made));
    return raw;
}

bool Loader::isA(const TypeDesc& actual, const TypeDesc& wanted) {
    for (const TypeDesc* t = &actual; t; t = t->base)
        if (t == &wanted) return true;
    Object* p = prototype(actual);
    return p && wanted.isInstance && wanted.isInstance(p);
}

const ObjectTree& Loader::treeOf(const Unit& unit) {
    if (unit.isTemplate) return unit.tree;
    std::unique_ptr<ObjectTree>& slot = trees_[&unit];
    if (!slot) slot = std::make_unique<ObjectTree>(unit);
    return *slot;
}

std::uint32_t Loader::findPath(const Unit& unit, std::string_view path) {
    if (!unit.isTemplate) return findBelow(unit, ObjectTree::kNone, path, 0);
    // A template's root is "/" and its children "/Child": its path adds nothing to theirs.
    const ObjectTree& tree = treeOf(unit);
    if (tree.firstRoot == ObjectTree::kNone) return ObjectTree::kNone;
    if (path == "/") return unit.objects[tree.firstRoot].index;
    return findBelow(unit, tree.firstRoot, path, 0);
}

std::uint32_t Loader::findBelow(const Unit& unit, std::uint32_t top, std::string_view path, std::size_t at) {
    constexpr std::uint32_t kNone = ObjectTree::kNone;
    const ObjectTree& tree = treeOf(unit);
    auto childrenOf = [&](std::uint32_t o) { return tree.childrenOf(o); };
    auto parentOf = [&](std::uint32_t o) {
        const std::int32_t p = unit.objects[o].parent;
        return p < 0 ? kNone : unit.entryOf(std::uint32_t(p));
    };
    // Depth first in file order: objects come before their children and those before the next sibling,
    // so the first match is the first object in file order with that path. Names may hold '/', so each
    // one matches as a prefix of the rest, never by splitting the path. `at` is where the path of `o`'s
    // children starts in `path`.
    std::uint32_t o = top;
    std::uint32_t child = childrenOf(o);
    for (;;) {
        while (child == kNone) {
            // every child of `o` tried: go on with its next sibling
            if (o == top) return kNone;
            child = tree.nextSibling[o];
            at -= 1 + unit.objects[o].name.size();
            o = parentOf(o);
        }
        const std::string_view name = unit.objects[child].name;
        const std::size_t end = at + 1 + name.size();
        // most names differ at once: the length and the first letter before the whole text
        if (end <= path.size() && path[at] == '/' && (name.empty() || path[at + 1] == name[0]) &&
            path.compare(at + 1, name.size(), name) == 0) {
            const ObjectPlan& matched = unit.objects[child];
            if (end == path.size()) return matched.index;
            // an instance's template parts come before the children the file adds to it
            if (matched.instanceOf) {
                const std::uint32_t part = findBelow(matched.instanceOf->unit, 0, path, end);
                if (part != kNone) return matched.index + part;
            }
            o = child;
            at = end;
            child = childrenOf(o);
        } else {
            child = tree.nextSibling[child];
        }
    }
}

std::string Loader::componentList(const Unit& unit, std::uint32_t object) {
    const ObjectPlan& o = unit.objects[object];
    std::string out;
    for (std::uint32_t k = 0; k < o.componentCount; ++k)
        out += (out.empty() ? "" : ", ") + unit.components[o.firstComponent + k].type->name;
    return out.empty() ? "no components" : out;
}

bool Loader::resolvePending() {
    for (Pending& p : pending_)
        if (!resolve(p)) return false;
    pending_.clear();
    return true;
}

bool Loader::resolve(Pending& p) {
    // Messages are made only on failure: most scenes resolve thousands of references.
    auto wrong = [&](const std::string& what) {
        std::string who =
            p.need == Need::Field
                ? fieldLabel(p.owner, *p.top, *p.field)
                : (p.need == Need::CallTarget ? "target of " : "argument of ") + std::string(p.call);
        return fail(*p.file, p.mark, who + ": " + what);
    };
    auto where = [&] {
        return p.templ ? "the root of template " + p.templ->path : "\"" + std::string(p.path) + "\"";
    };

    const Unit* unit = p.unit;
    std::uint32_t object = 0;
    if (p.templ) {
        unit = &p.templ->unit;
    } else {
        object = findPath(*unit, p.path);
        if (object == ObjectTree::kNone) return wrong("no object at path \"" + std::string(p.path) + "\"");
    }
    Target& t = p.program->targets[p.target];
    t.object = object;
    const Unit::Place at = unit->place(object);
    unit = at.unit;
    object = at.object;
    const ObjectPlan& o = unit->objects[object];
    auto firstComponent = [&](auto&& matches) -> int {
        for (std::uint32_t k = 0; k < o.componentCount; ++k)
            if (matches(*unit->components[o.firstComponent + k].type)) return int(k);
        return -1;
    };

    switch (p.need) {
        case Need::Field: {
            if (t.kind != TargetKind::Component && t.kind != TargetKind::TemplateComponent) return true;
            const FieldDesc& f = *p.field;
            int k =
                firstComponent([&](const TypeDesc& type) { return f.accepts && f.accepts(prototype(type)); });
            if (k < 0)
                return wrong("no " + f.targetType + " on " + where() + " (it has " +
                             componentList(*unit, object) + ")");
            t.component = std::uint32_t(k);
            return true;
        }
        case Need::CallTarget: {
            if (p.callType->role == TypeRole::Object) {
                t.kind = TargetKind::Object;
                return true;
            }
            int k = firstComponent([&](const TypeDesc& type) { return isA(type, *p.callType); });
            if (k < 0)
                return wrong("no " + p.callType->name + " on " + where() + " (it has " +
                             componentList(*unit, object) + ")");
            t.kind = TargetKind::Component;
            t.component = std::uint32_t(k);
            return true;
        }
        case Need::CallArg: {
            const OperationDesc& op = *p.operation;
            if (!p.templ && (op.argType == "GameObject" || op.argType == "Object")) {
                t.kind = TargetKind::Object;
                return true;
            }
            if (!p.templ && op.argType == "Transform") {
                t.kind = TargetKind::Transform;
                return true;
            }
            int k = firstComponent(
                [&](const TypeDesc& type) { return op.acceptsArg && op.acceptsArg(prototype(type)); });
            if (k < 0)
                return wrong("it takes a " + op.argType + ": there is none on " + where() + " (it has " +
                             componentList(*unit, object) + ")");
            t.kind = p.templ ? TargetKind::TemplateComponent : TargetKind::Component;
            t.component = std::uint32_t(k);
            return true;
        }
    }
    return true;
}

}  // namespace ob::scene
