#include "engine/scene/scene_builder.h"

#include "engine/scene/field_writer.h"

namespace ob::scene {
namespace {

struct BuiltUnit {
    std::vector<GameObject*> objects;
    std::vector<Component*> components;
    std::vector<std::unique_ptr<GameObject>> roots;
    std::vector<GameObject*> inactive;  // made inactive once the tree is complete
};

// One object with its settings, as the unit's object `index`; `parent` is null for a root. Its components
// come after.
GameObject& makeObject(const ObjectPlan& o, std::uint32_t index, GameObject* parent, BuiltUnit& b) {
    GameObject* go;
    if (!parent) {
        go = b.roots.emplace_back(std::make_unique<GameObject>(std::string(o.name))).get();
    } else {
        go = &parent->createDormantChild(std::string(o.name));
    }
    b.objects[index] = go;
    if (o.tag != "Untagged") go->setTag(std::string(o.tag));
    go->setLayer(o.layer);
    Transform& t = go->transform();
    t.setLocalPosition(o.position);
    if (o.rotation != glm::vec3(0.0f)) t.setLocalEulerAngles(o.rotation);
    t.setLocalScale(o.scale);
    go->setKeepAcrossLoads(o.keepAcrossLoads);
    return *go;
}

Component& makeComponent(const ComponentPlan& cp, GameObject& go) {
    return go.addComponentOwned(cp.type->createComponent(), *cp.type->componentType);
}

GameObject* parentOf(const ObjectPlan& o, const BuiltUnit& b) {
    return o.parent < 0 ? nullptr : b.objects[std::size_t(o.parent)];
}

void writeOverrides(const std::vector<ComponentPlan>& overrides, std::uint32_t base, const BuiltUnit& b,
                    const AssetStore& store) {
    for (const ComponentPlan& ov : overrides) {
        Component& c = *b.objects[base + ov.object]->components()[ov.overrides];
        BuildScope scope{b.objects.data(), base + ov.objectBase, &store};
        writeFields(*ov.program, ov.begin, ov.end, c, scope);
    }
}

// A whole instance from its template's flat plan, filled at once: the template's writes only name its
// own parts, assets and templates. `root` is the instance's entry, with the settings the file gave it;
// `changed` walks the unit's changed part settings, which come in index order.
void makeInstance(const ObjectPlan& root, const ObjectPlan*& changed, const ObjectPlan* changedEnd,
                  BuiltUnit& b, const AssetStore& store) {
    const Unit& t = root.instanceOf->unit;
    const std::uint32_t base = root.index;
    for (std::size_t k = 0; k < t.objects.size(); ++k) {
        const ObjectPlan& part = t.objects[k];
        const ObjectPlan* settings = k == 0 ? &root : &part;
        if (changed != changedEnd && changed->index == base + k) settings = changed++;
        GameObject* parent = k == 0 ? parentOf(root, b) : b.objects[base + std::size_t(part.parent)];
        GameObject& go = makeObject(*settings, base + std::uint32_t(k), parent, b);
        for (std::uint32_t i = 0; i < part.componentCount; ++i)
            makeComponent(t.components[part.firstComponent + i], go);
        if (!settings->active) b.inactive.push_back(&go);
    }
    // every part is made before the first write, since writes may point at later parts
    for (std::size_t k = 0; k < t.objects.size(); ++k) {
        const ObjectPlan& part = t.objects[k];
        const auto& made = b.objects[base + k]->components();
        for (std::uint32_t i = 0; i < part.componentCount; ++i) {
            const ComponentPlan& cp = t.components[part.firstComponent + i];
            BuildScope scope{b.objects.data(), base + cp.objectBase, &store};
            writeFields(*cp.program, cp.begin, cp.end, *made[i], scope);
        }
    }
    writeOverrides(t.overrides, base, b, store);
}

void makeObjects(const Unit& u, BuiltUnit& b, const AssetStore& store) {
    b.objects.resize(u.objectCount);
    b.components.resize(u.components.size());
    const ObjectPlan* changed = u.partSettings.data();
    const ObjectPlan* changedEnd = changed + u.partSettings.size();
    for (const ObjectPlan& o : u.objects) {
        if (o.instanceOf) {
            makeInstance(o, changed, changedEnd, b, store);
            continue;
        }
        GameObject& go = makeObject(o, o.index, parentOf(o, b), b);
        for (std::uint32_t k = 0; k < o.componentCount; ++k)
            b.components[o.firstComponent + k] = &makeComponent(u.components[o.firstComponent + k], go);
        if (!o.active) b.inactive.push_back(&go);
    }
    // A dormant setActive updates the flags below it, so it waits until the tree is complete.
    for (GameObject* go : b.inactive) go->setActive(false);
}

void fillUnit(const Unit& u, const BuiltUnit& b, const AssetStore& store) {
    for (std::size_t i = 0; i < u.components.size(); ++i) {
        const ComponentPlan& cp = u.components[i];
        BuildScope scope{b.objects.data(), cp.objectBase, &store};
        writeFields(*cp.program, cp.begin, cp.end, *b.components[i], scope);
    }
    writeOverrides(u.overrides, 0, b, store);
}

}  // namespace

bool buildScene(const ScenePlan& plan, Engine& engine, std::string& error) {
    AssetStore& store = engine.assets();
    for (const auto& a : plan.needs->assets) {
        Asset* have = store.findAsset(a->path);
        if (have && !a->type->isInstance(have)) {
            const TypeDesc* haveType = Registry::instance().typeOf(*have);
            error = yaml::errorAt(a->file, {},
                                  "the asset store already holds a " +
                                      (haveType ? haveType->name : "different asset") + " under " + a->path +
                                      ", not a " + a->type->name);
            return false;
        }
    }

    // Shells first, so that assets and templates can refer to each other in any order, cycles included.
    std::vector<std::pair<const AssetPlan*, Asset*>> newAssets;
    for (const auto& a : plan.needs->assets) {
        if (store.findAsset(a->path)) continue;
        std::unique_ptr<Asset> made = a->read ? a->read->make() : a->type->createAsset();
        made->setName(a->name);
        newAssets.emplace_back(a.get(), store.addAsset(a->path, std::move(made)));
    }
    std::vector<std::pair<const TemplatePlan*, BuiltUnit>> newTemplates;
    for (const auto& t : plan.needs->templates) {
        if (store.findTemplate(t->path)) continue;
        BuiltUnit built;
        makeObjects(t->unit, built, store);
        store.addTemplate(t->path, std::move(built.roots.front()));
        built.roots.clear();
        newTemplates.emplace_back(t.get(), std::move(built));
    }
    for (auto& [a, made] : newAssets) {
        BuildScope scope{nullptr, 0, &store};
        writeFields(a->program, 0, std::uint32_t(a->program.instrs.size()), *made, scope);
    }
    for (auto& [t, built] : newTemplates) fillUnit(t->unit, built, store);

    BuiltUnit scene;
    makeObjects(plan.unit, scene, store);
    fillUnit(plan.unit, scene, store);
    for (auto& root : scene.roots) engine.adopt(std::move(root));
    return true;
}

}  // namespace ob::scene
