/*
 * Replays a range of a program's instructions into live memory. writeFields walks the range one
 * top-level field at a time; Writer::value consumes one whole value, nested records and lists
 * included, and returns the index where the next one starts. Destinations are untyped pointers
 * worked out by field descriptors, so an instruction's op has to match the real type of its field.
 * References go through resolveTarget, which looks in the scope's object array or the asset store
 * at that moment, so whatever a program points at must exist before it runs.
 */
#include "engine/scene/field_writer.h"

#include "engine/core/log.h"

namespace ob::scene {
namespace {

class Writer {
public:
    Writer(const Program& p, const BuildScope& s) : p_(p), s_(s) {}

    // Writes the value that starts at `at` into `addr`; returns the index after it.
    std::uint32_t value(std::uint32_t at, void* addr) {
        const Instr& in = p_.instrs[at];
        switch (in.op) {
            case Op::Bool:
                *static_cast<bool*>(addr) = in.v.b;
                break;
            case Op::Int:
                *static_cast<int*>(addr) = in.v.i;
                break;
            case Op::Float:
                *static_cast<float*>(addr) = in.v.f[0];
                break;
            case Op::String:
                *static_cast<std::string*>(addr) = in.v.text;
                break;
            case Op::Vec:
                // Counts 2 and 3 pick the smaller vectors; any other count writes four floats, so
                // it must belong to a vec4 field.
                if (in.count == 2)
                    *static_cast<glm::vec2*>(addr) = {in.v.f[0], in.v.f[1]};
                else if (in.count == 3)
                    *static_cast<glm::vec3*>(addr) = {in.v.f[0], in.v.f[1], in.v.f[2]};
                else
                    *static_cast<glm::vec4*>(addr) = {in.v.f[0], in.v.f[1], in.v.f[2], in.v.f[3]};
                break;
            case Op::Color:
                *static_cast<Color*>(addr) = {in.v.f[0], in.v.f[1], in.v.f[2], in.v.f[3]};
                break;
            case Op::Enum:
                in.field->setEnum(addr, in.v.i);
                break;
            case Op::Ref:
                ref(in, *static_cast<RefBase*>(addr));
                break;
            case Op::Response:
                response(p_.responses[in.v.index], *static_cast<Response*>(addr));
                break;
            case Op::BeginRecord: {
                // The recursive call steps over a nested value together with its End, so the End
                // seen by this loop is the record's own. A record at 5 with two plain fields has
                // them at 6 and 7 and its End at 8, and returns 9.
                std::uint32_t i = at + 1;
                while (p_.instrs[i].op != Op::End) i = value(i, p_.instrs[i].field->address(addr));
                return i + 1;
            }
            case Op::BeginList: {
                // The list gets its full size before any element address is taken, since resizing
                // later could move elements already being written.
                in.field->listResize(addr, std::size_t(in.v.i));
                std::uint32_t i = at + 1;
                while (p_.instrs[i].op != Op::End) {
                    const Instr& element = p_.instrs[i];
                    // Elements are found by their stored index, not by instruction order; one
                    // without an instruction stays as listResize left it.
                    i = value(i, element.field->address(in.field->listAt(addr, element.index)));
                }
                return i + 1;
            }
            case Op::End:
                break;
        }
        return at + 1;
    }

private:
    void ref(const Instr& in, RefBase& to) {
        Object* o = resolveTarget(p_, in.v.index, s_);
        if (o && in.field->accepts && !in.field->accepts(o)) {
            // only when the asset store was filled by something else under the same path
            log::error("scene load: ", in.field->name, " cannot point at \"", o->name(), "\"; left empty");
            o = nullptr;
        }
        to.setObject(o);
    }

    void response(const ResponsePlan& rp, Response& to) {
        // The plan replaces whatever actions were there; it does not add to them.
        to.actions.clear();
        to.actions.reserve(rp.count);
        for (std::uint32_t k = 0; k < rp.count; ++k) {
            const ActionPlan& a = p_.actions[rp.first + k];
            BoundAction& b = to.actions.emplace_back();
            b.target.setObject(resolveTarget(p_, a.target, s_));
            b.operation = a.operation;
            b.arg.kind = a.arg;
            b.arg.i = a.i;
            b.arg.f = a.f;
            b.arg.b = a.b;
            b.arg.s = a.text;
            // argTarget is resolved for this kind alone; the plain values above are copied
            // whatever the kind is.
            if (a.arg == ArgKind::Object) b.arg.object.setObject(resolveTarget(p_, a.argTarget, s_));
        }
    }

    const Program& p_;
    const BuildScope& s_;
};

Component* componentAt(GameObject* go, std::uint32_t k) {
    if (!go || k >= go->components().size()) return nullptr;
    return go->components()[k].get();
}

}  // namespace

Object* resolveTarget(const Program& p, std::uint32_t target, const BuildScope& s) {
    const Target& t = p.targets[target];
    GameObject* go = nullptr;
    switch (t.kind) {
        case TargetKind::None:
            return nullptr;
        case TargetKind::Object:
        case TargetKind::Transform:
        case TargetKind::Component:
            // With objectBase 40, the program's object 3 is s.objects[43]. Without an object array
            // the reference resolves to null.
            go = s.objects ? s.objects[s.objectBase + t.object] : nullptr;
            break;
        case TargetKind::Asset:
            return s.store->findAsset(p.assets[t.path]->path);
        case TargetKind::Template:
        case TargetKind::TemplateTransform:
        case TargetKind::TemplateComponent:
            go = s.store->findTemplate(p.templates[t.path]->path);
            break;
    }
    if (!go) return nullptr;
    if (t.kind == TargetKind::Transform || t.kind == TargetKind::TemplateTransform) return &go->transform();
    if (t.kind == TargetKind::Component || t.kind == TargetKind::TemplateComponent)
        return componentAt(go, t.component);
    return go;
}

void writeFields(const Program& program, std::uint32_t begin, std::uint32_t end, Object& owner,
                 const BuildScope& scope) {
    Writer w(program, scope);
    // There is no increment because value() returns the next index; stepping by one would land
    // inside records and lists.
    for (std::uint32_t i = begin; i < end;) {
        const FieldDesc& f = *program.instrs[i].field;
        // inherited fields address the base part of the owner
        i = w.value(i, f.address(f.ownerType->self(&owner)));
    }
}

}  // namespace ob::scene
