// References by object path, and type tests: run once every file of a prepare is read, so a reference
// may point forward in its file, or into a template that was still being read when it was met.
#include <cstring>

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

const Loader::PathIndex& Loader::pathIndex(const Unit& unit) {
    std::unique_ptr<PathIndex>& slot = pathIndexes_[&unit];
    if (slot) return *slot;
    slot = std::make_unique<PathIndex>(&arena_);
    PathIndex& index = *slot;
    // Parents come before their children, so each path extends one already made. A template's root is
    // "/" and its children "/Child"; duplicate paths keep the first object in file order. All paths go
    // into one text, sized first, so the views into it stay put.
    const std::size_t n = unit.objects.size();
    std::vector<std::size_t> start(n), length(n);
    std::size_t total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const ObjectPlan& o = unit.objects[i];
        std::size_t up = o.parent < 0 ? 0 : length[std::size_t(o.parent)];
        length[i] = o.parent < 0 && unit.isTemplate ? 0 : up + 1 + o.name.size();
        total += length[i];
    }
    index.paths.resize(total);
    index.first.reserve(n);
    char* text = index.paths.data();
    for (std::size_t i = 0, at = 0; i < n; ++i) {
        const ObjectPlan& o = unit.objects[i];
        start[i] = at;
        if (length[i] > 0) {
            if (o.parent >= 0) {
                const std::size_t up = std::size_t(o.parent);
                std::memcpy(text + at, text + start[up], length[up]);
                at += length[up];
            }
            text[at++] = '/';
            std::memcpy(text + at, o.name.data(), o.name.size());
            at += o.name.size();
        }
        bool templateRoot = unit.isTemplate && o.parent < 0;
        index.first.emplace(
            templateRoot ? std::string_view("/") : std::string_view(text + start[i], length[i]),
            std::uint32_t(i));
    }
    return index;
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
        const PathIndex& index = pathIndex(*unit);
        auto it = index.first.find(p.path);
        if (it == index.first.end()) return wrong("no object at path \"" + std::string(p.path) + "\"");
        object = it->second;
    }
    Target& t = p.program->targets[p.target];
    t.object = object;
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
