// Objects and components of scene and template files, and template instances with their overrides.
#include <algorithm>

#include "engine/scene/plan_loader.h"

namespace ob::scene {
namespace {

// These two lists only feed error messages. The accepted keys are the ones compared in readObject,
// readSetting and readChildOverrides, so a new key has to be added in both places.
constexpr const char* kObjectKeys =
    "name, tag, layer, active, keepAcrossLoads, position, rotation, scale, components, children, template, "
    "overrides";
constexpr const char* kOverrideKeys = "tag, layer, active, position, rotation, scale, components";

}  // namespace

// Adds one object and then, by recursion, its children, so a parent's index is lower than those of
// its descendants. `index` counts every part of an instance while `entry` is a slot in u.objects,
// and in a scene the two drift apart: if an instance of a five-object template takes index 2 and
// entry 2, the next object gets index 7 and entry 3.
bool Loader::readObject(FileContext& c, const yaml::Node& n, std::int32_t parent, bool isRoot) {
    Unit& u = *c.unit;
    if (!n.isMapping())
        return fail(c.file, n.mark(),
                    "expected an object (a mapping with name, components, ...), found " + n.describe());
    const yaml::MapEntry* instanceOf = n.findEntry("template");
    std::uint32_t index;  // the object's unit-local index
    std::uint32_t entry;  // and its place in u.objects
    const TemplatePlan* source = nullptr;
    if (instanceOf) {
        const yaml::Node& pathNode = instanceOf->value;
        if (!pathNode.isScalar())
            return fail(c.file, pathNode.mark(),
                        "template: expected a template path, found " + pathNode.describe());
        source = templ(pathNode.text(), c.file, pathNode.mark());
        if (!source) return false;
        // A plan still being read is incomplete, and copying or pointing at it here would nest the
        // template in itself without end.
        if (source->reading)
            return fail(c.file, pathNode.mark(),
                        "template " + source->path + " contains an instance of itself");
        const Unit& from = source->unit;
        // The full size is charged before anything is added, so an oversized template is refused
        // before it is copied.
        if (!grow(c, pathNode.mark(), from.objects.size() + from.components.size() + from.overrides.size()))
            return false;
        if (u.isTemplate) {
            // In a template unit every object has its own entry, since instances are copied in
            // whole, so index and entry are the same number.
            entry = index = appendTemplate(u, from, parent);
        } else {
            // a scene is read at every load: its instances point at the cached template
            index = u.objectCount;
            entry = std::uint32_t(u.objects.size());
            // Copying the root's plan makes the template's settings the starting values, which the
            // keys read below then replace.
            ObjectPlan& o = u.objects.emplace_back(from.objects[0]);
            o.parent = parent;
            o.index = index;
            // The components stay in the template's plan, reached through instanceOf, so this
            // entry claims none of its own.
            o.componentCount = 0;
            o.instanceOf = source;
            // Indices are reserved for all parts of the instance although only one entry was
            // added; overrides address a part by such an index.
            u.objectCount += from.objectCount;
        }
        templateIndex(c, *source);
    } else {
        if (!grow(c, n.mark(), 1)) return false;
        index = u.objectCount++;
        entry = std::uint32_t(u.objects.size());
        ObjectPlan& o = u.objects.emplace_back();
        o.parent = parent;
        o.index = index;
        o.tag = "Untagged";
    }

    // These three are only remembered during the key loop and read after it. Reading children
    // grows u.objects, which would invalidate the reference `o`, and waiting also lets the keys
    // come in any order.
    const yaml::Node* components = nullptr;
    const yaml::Node* children = nullptr;
    const yaml::Node* overrides = nullptr;
    bool named = instanceOf != nullptr;  // an instance keeps its template's name unless given one
    std::string why;
    for (const yaml::MapEntry& e : n.entries()) {
        std::string_view key = e.key;
        const yaml::Node& v = e.value;
        ObjectPlan& o = u.objects[entry];  // nothing is added to the unit inside this loop
        bool known = false;
        if (!readSetting(c, e, o, known)) return false;
        if (known) continue;
        if (key == "name") {
            if (!v.isScalar()) return fail(c.file, v.mark(), "name: expected a text, found " + v.describe());
            o.name = v.text();
            named = true;
        } else if (key == "keepAcrossLoads") {
            if (!v.asBool(o.keepAcrossLoads, why)) return fail(c.file, v.mark(), "keepAcrossLoads: " + why);
            // Only a true value is restricted; writing false is accepted on any object.
            if (o.keepAcrossLoads && (!isRoot || u.isTemplate))
                return fail(c.file, e.keyMark, "keepAcrossLoads is only for root objects of a scene");
        } else if (key == "components") {
            components = &v;
        } else if (key == "children") {
            children = &v;
        } else if (key == "overrides") {
            if (!instanceOf)
                return fail(c.file, e.keyMark, "overrides: only a template instance has parts to override");
            overrides = &v;
        } else if (key != "template") {
            return fail(
                c.file, e.keyMark,
                "unknown key \"" + std::string(key) + "\" in an object (expected " + kObjectKeys + ")");
        }
    }
    if (!named) return fail(c.file, n.mark(), "missing required key \"name\" in an object");

    if (source) {
        // Under an instance, `components` changes components the template already has; it cannot
        // add new ones.
        if (!readOverrides(c, components, index, source->path, "its root")) return false;
        if (overrides && !readChildOverrides(c, *overrides, index, *source)) return false;
    } else if (components && !components->isNull()) {
        if (!components->isSequence())
            return fail(c.file, components->mark(),
                        "components: expected a sequence, found " + components->describe());
        // An object's components are one unbroken run in u.components. That holds because
        // children, which append their own, are read only after this run is finished and counted.
        u.objects[entry].firstComponent = std::uint32_t(u.components.size());
        for (const yaml::Node& item : components->items())
            if (!readComponent(c, item, index)) return false;
        u.objects[entry].componentCount =
            std::uint32_t(u.components.size()) - u.objects[entry].firstComponent;
    }
    if (children && !children->isNull()) {
        if (!children->isSequence())
            return fail(c.file, children->mark(),
                        "children: expected a sequence of objects, found " + children->describe());
        // The parent passed down is the unit-local index, not the entry. Children of an instance
        // are added to those the template already has and get indices after all of its parts.
        for (const yaml::Node& item : children->items())
            if (!readObject(c, item, std::int32_t(index), false)) return false;
    }
    return true;
}

// Copies a template's objects and components (and its own instances' overrides) in under `parent`, for
// a template file: it is read once, and a flat table builds without looking at other plans.
std::uint32_t Loader::appendTemplate(Unit& unit, const Unit& source, std::int32_t parent) {
    // Both sizes are taken before the copy because they are the shift for the copied indices. With
    // 10 objects already here, source object 2 under parent 0 becomes object 12 under parent 10.
    const auto objectBase = std::uint32_t(unit.objects.size());
    const auto componentBase = std::uint32_t(unit.components.size());
    // one block copy per table, then the indices shifted in place: no per-element growth checks
    unit.objects.insert(unit.objects.end(), source.objects.begin(), source.objects.end());
    for (auto o = unit.objects.begin() + objectBase; o != unit.objects.end(); ++o) {
        // A negative parent marks the source's root, which is attached to the new parent; the
        // other parents lie inside the copy and just shift.
        o->parent = o->parent < 0 ? parent : o->parent + std::int32_t(objectBase);
        o->index += objectBase;
        o->firstComponent += componentBase;
    }
    unit.objectCount += source.objectCount;
    auto append = [objectBase](std::vector<ComponentPlan>& to, const std::vector<ComponentPlan>& from) {
        const std::size_t at = to.size();
        to.insert(to.end(), from.begin(), from.end());
        for (auto cp = to.begin() + std::ptrdiff_t(at); cp != to.end(); ++cp) {
            // Added to, not assigned, so nested copies accumulate: a component copied in at 4 and
            // then again at 10 ends with 14. The program itself is shared and stays unchanged, so
            // this base is what makes its object indices fit the new place.
            cp->objectBase += objectBase;
            cp->object += objectBase;
        }
    };
    append(unit.components, source.components);
    // Overrides need the same shift, but their component ordinals do not, as those count from the
    // object's own first component.
    append(unit.overrides, source.overrides);
    return objectBase;
}

bool Loader::readComponent(FileContext& c, const yaml::Node& n, std::uint32_t object) {
    if (!n.isMapping())
        return fail(c.file, n.mark(),
                    "expected a component (a mapping with type and fields), found " + n.describe());
    const yaml::MapEntry* typeEntry = n.findEntry("type");
    if (!typeEntry) return fail(c.file, n.mark(), "missing required key \"type\" in a component");
    const yaml::Node& typeNode = typeEntry->value;
    if (!typeNode.isScalar())
        return fail(c.file, typeNode.mark(),
                    "type: expected a component type name, found " + typeNode.describe());
    const TypeDesc* type = findType(typeNode.text());
    if (!type) return fail(c.file, typeNode.mark(), "unknown type \"" + std::string(typeNode.text()) + "\"");
    // Being a known type is not enough: it must have the component role and both of the entries
    // needed to make and identify a component.
    if (type->role != TypeRole::Component || !type->createComponent || !type->componentType)
        return fail(c.file, typeNode.mark(), "type " + type->name + " is not a component type");
    if (!grow(c, n.mark(), 1)) return false;
    ComponentPlan cp;
    cp.type = type;
    // The plan keeps a pointer, so c.program has to stay at this address for as long as the plan
    // is used.
    cp.program = &c.program;
    cp.object = object;
    if (!readComponentFields(c, n, *type, cp)) return false;
    // Added only once all fields have been read, so a component that failed never enters the unit.
    c.unit->components.push_back(cp);
    return true;
}

// The settings an object and an override of a part of an instance share; `known` tells the key was one.
bool Loader::readSetting(FileContext& c, const yaml::MapEntry& e, ObjectPlan& o, bool& known) {
    std::string_view key = e.key;
    const yaml::Node& v = e.value;
    std::string why;
    known = true;
    if (key == "tag") {
        if (!v.isScalar()) return fail(c.file, v.mark(), "tag: expected a text, found " + v.describe());
        o.tag = v.text();
    } else if (key == "layer") {
        return readLayer(c, v, o.layer);
    } else if (key == "active") {
        if (!v.asBool(o.active, why)) return fail(c.file, v.mark(), "active: " + why);
    } else if (key == "position" || key == "rotation" || key == "scale") {
        float xyz[3];
        if (!readVec(c, v, 3, xyz, nullptr, key)) return false;
        glm::vec3& to = key == "position" ? o.position : key == "rotation" ? o.rotation : o.scale;
        // The setting is written only after readVec has succeeded, so a bad vector leaves the
        // earlier value alone.
        to = {xyz[0], xyz[1], xyz[2]};
    } else {
        known = false;
    }
    return true;
}

// `overrides: {/Child/Path: {settings, components}}` on an instance: paths as the template itself writes
// them, so "/" is the instance's root.
bool Loader::readChildOverrides(FileContext& c, const yaml::Node& n, std::uint32_t instance,
                                const TemplatePlan& source) {
    if (n.isNull()) return true;
    if (!n.isMapping())
        return fail(c.file, n.mark(),
                    "overrides: expected a mapping of object paths to changes, found " + n.describe());
    // Marks where this instance's entries begin. Earlier instances have lower indices, so sorting
    // from here on keeps the whole table in index order.
    const std::size_t firstPart = c.unit->partSettings.size();
    for (const yaml::MapEntry& e : n.entries()) {
        const std::uint32_t part = findPath(source.unit, e.key);
        if (part == ObjectTree::kNone)
            return fail(c.file, e.keyMark,
                        "template " + source.path + " has no object at path \"" + std::string(e.key) +
                            "\" to override");
        // Parts keep the template's order behind the instance's root, so part 3 of an instance at
        // index 7 is object 10.
        const std::uint32_t object = instance + part;
        if (!e.value.isMapping())
            return fail(c.file, e.value.mark(),
                        "overrides: expected the changes to " + std::string(e.key) + " (a mapping of " +
                            kOverrideKeys + "), found " + e.value.describe());
        const yaml::Node* components = nullptr;
        for (const yaml::MapEntry& s : e.value.entries()) {
            bool known = false;
            // settingsOf runs before the key is known to be a setting. In a scene, a non-root part
            // whose only key is `components` therefore also gets an entry, holding the template's
            // own values.
            if (!readSetting(c, s, settingsOf(*c.unit, object, source, part), known)) return false;
            if (known) continue;
            if (s.key != "components")
                return fail(c.file, s.keyMark,
                            "unknown key \"" + std::string(s.key) + "\" in an override (expected " +
                                kOverrideKeys + ")");
            // Read after the loop, so the order of settings and components within one override
            // does not matter.
            components = &s.value;
        }
        if (!readOverrides(c, components, object, source.path, e.key)) return false;
    }
    // in index order for the builder; a part has one path, so each is changed by one entry at most
    auto& parts = c.unit->partSettings;
    std::sort(parts.begin() + std::ptrdiff_t(firstPart), parts.end(),
              [](const ObjectPlan& a, const ObjectPlan& b) { return a.index < b.index; });
    return true;
}

// The settings of object `index`, part `part` of an instance of `source`, to change in place.
ObjectPlan& Loader::settingsOf(Unit& unit, std::uint32_t index, const TemplatePlan& source,
                               std::uint32_t part) {
    const std::uint32_t entry = unit.entryOf(index);
    ObjectPlan& o = unit.objects[entry];
    if (!o.instanceOf || part == 0) return o;  // a copied-in part, or the root of an instance
    std::vector<ObjectPlan>& parts = unit.partSettings;
    // All keys of one part are read in a row, so its entry can only be the last one; looking
    // further back is not needed. This is what collects tag, layer and position of a part in a
    // single entry.
    if (!parts.empty() && parts.back().index == index) return parts.back();
    // Starts from the template's values so that settings not mentioned keep them. The copy carries
    // the template's index, hence the correction on the next line. The returned reference lasts
    // only until another entry is added, so use it at once.
    ObjectPlan& changed = parts.emplace_back(source.unit.objects[part]);
    changed.index = index;
    return changed;
}

// Each component entry changes the first component of that type on the part `object` of an instance.
bool Loader::readOverrides(FileContext& c, const yaml::Node* components, std::uint32_t object,
                           const std::string& templatePath, std::string_view part) {
    if (!components || components->isNull()) return true;
    if (!components->isSequence())
        return fail(c.file, components->mark(),
                    "components: expected a sequence, found " + components->describe());
    for (const yaml::Node& n : components->items()) {
        if (!n.isMapping())
            return fail(
                c.file, n.mark(),
                "expected a component override (a mapping with type and fields), found " + n.describe());
        const yaml::MapEntry* typeEntry = n.findEntry("type");
        if (!typeEntry) return fail(c.file, n.mark(), "missing required key \"type\" in a component");
        const yaml::Node& typeNode = typeEntry->value;
        const TypeDesc* type = typeNode.isScalar() ? findType(typeNode.text()) : nullptr;
        if (!type) return fail(c.file, typeNode.mark(), "unknown type " + typeNode.describe());
        // The part's components must be looked up where they are listed. For an instance in a
        // scene that is the template's unit, as the instance's own entry has a componentCount of
        // 0.
        const Unit::Place at = c.unit->place(object);
        const Unit& u = *at.unit;
        const ObjectPlan& o = u.objects[at.object];
        std::uint32_t ordinal = 0;
        // isA also matches derived types, so naming a base type finds the first component derived
        // from it. With components A, B, B, an entry for B gives ordinal 1, and a second entry for
        // B gives 1 again.
        while (ordinal < o.componentCount && !isA(*u.components[o.firstComponent + ordinal].type, *type))
            ++ordinal;
        // Reaching the count means no match, which includes a part without any components.
        if (ordinal == o.componentCount)
            return fail(c.file, typeNode.mark(),
                        "template " + templatePath + " has no " + type->name + " on " + std::string(part) +
                            " to override (it has " + componentList(u, at.object) + ")");
        if (!grow(c, n.mark(), 1)) return false;
        ComponentPlan cp;
        // This is the type named in the file, which may be a base of the component found, so field
        // names are looked up on the named type.
        cp.type = type;
        cp.program = &c.program;
        cp.object = object;
        cp.overrides = ordinal;
        if (!readComponentFields(c, n, *type, cp)) return false;
        // Kept apart from u.components, so the component runs and their counts stay as they are.
        // Entries stay in file order.
        c.unit->overrides.push_back(cp);
    }
    return true;
}

bool Loader::readComponentFields(FileContext& c, const yaml::Node& n, const TypeDesc& type,
                                 ComponentPlan& cp) {
    // Everything readField appends up to cp.end belongs to this component, giving the half-open
    // range that writeFields expects. With no fields begin equals end and nothing is written.
    cp.begin = std::uint32_t(c.program.instrs.size());
    const FieldDesc* last = nullptr;
    for (const yaml::MapEntry& e : n.entries()) {
        // The callers have already used this key to find the type, so it is not looked up as a
        // field.
        if (e.key == "type") continue;
        const FieldDesc* field = findFieldInOrder(type, e.key, last);
        if (!field)
            return fail(c.file, e.keyMark,
                        "unknown field \"" + std::string(e.key) + "\" of type " + type.name);
        if (!readField(c, Where{field, nullptr, false, 0, &type}, e.value, 0)) return false;
    }
    cp.end = std::uint32_t(c.program.instrs.size());
    return true;
}

bool Loader::grow(FileContext& c, yaml::Mark mark, std::size_t parts) {
    // The total belongs to the loader and runs on across files and nested templates, so callers
    // add their parts here before creating them. Exactly kMaxParts still passes.
    parts_ += parts;
    if (parts_ <= kMaxParts) return true;
    return fail(c.file, mark,
                "too many objects and components (more than " + std::to_string(kMaxParts) +
                    " in one load, every template instance counted in full)");
}

bool Loader::readLayer(FileContext& c, const yaml::Node& n, std::int32_t& out) {
    std::string why;
    std::int64_t number = 0;
    // A quoted number is taken as a name: 3 is layer 3, while "3" is looked up in the layer table.
    if (n.isScalar() && !n.quoted() && n.asInt(number, why)) {
        // Checked while the number still has 64 bits, so a huge value cannot wrap into the valid
        // range when narrowed.
        if (number < 0 || number > 31)
            return fail(c.file, n.mark(),
                        "layer: expected a layer number 0..31 or a name, found " + n.describe());
        out = std::int32_t(number);
        return true;
    }
    if (!n.isScalar())
        return fail(c.file, n.mark(),
                    "layer: expected a layer number 0..31 or a name, found " + n.describe());
    int layer = 0;
    // `out` is set only after the name has been found, so an unknown name leaves the object's
    // layer unchanged.
    if (!layers_->find(n.text(), layer))
        return fail(c.file, n.mark(),
                    "unknown layer \"" + std::string(n.text()) + "\" (known: " + layers_->list() + ")");
    out = layer;
    return true;
}

}  // namespace ob::scene
