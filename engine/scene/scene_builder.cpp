#include "engine/scene/scene_builder.h"

#include "engine/scene/field_writer.h"

namespace ob::scene {
namespace {

struct BuiltUnit {
    std::vector<GameObject*> objects;
    std::vector<Component*> components;
    std::vector<std::unique_ptr<GameObject>> roots;
};

void makeObjects(const Unit& u, BuiltUnit& b) {
    b.objects.resize(u.objects.size());
    b.components.resize(u.components.size());
    for (std::size_t i = 0; i < u.objects.size(); ++i) {
        const ObjectPlan& o = u.objects[i];
        GameObject* go;
        if (o.parent < 0) {
            go = b.roots.emplace_back(std::make_unique<GameObject>(std::string(o.name))).get();
        } else {
            go = &b.objects[std::size_t(o.parent)]->createDormantChild(std::string(o.name));
        }
        b.objects[i] = go;
        if (o.tag != "Untagged") go->setTag(std::string(o.tag));
        go->setLayer(o.layer);
        Transform& t = go->transform();
        t.setLocalPosition(o.position);
        if (o.rotation != glm::vec3(0.0f)) t.setLocalEulerAngles(o.rotation);
        t.setLocalScale(o.scale);
        go->setKeepAcrossLoads(o.keepAcrossLoads);
        for (std::uint32_t k = 0; k < o.componentCount; ++k) {
            const ComponentPlan& cp = u.components[o.firstComponent + k];
            std::unique_ptr<Component> c = cp.type->createComponent();
            b.components[o.firstComponent + k] =
                &go->addComponentOwned(std::move(c), *cp.type->componentType);
        }
    }
    // A dormant setActive updates the flags below it, so it waits until the tree is complete.
    for (std::size_t i = 0; i < u.objects.size(); ++i)
        if (!u.objects[i].active) b.objects[i]->setActive(false);
}

void fillUnit(const Unit& u, const BuiltUnit& b, const AssetStore& store) {
    for (std::size_t i = 0; i < u.components.size(); ++i) {
        const ComponentPlan& cp = u.components[i];
        BuildScope scope{b.objects.data(), cp.objectBase, &store};
        writeFields(*cp.program, cp.begin, cp.end, *b.components[i], scope);
    }
    for (const ComponentPlan& ov : u.overrides) {
        Component& c = *b.objects[ov.object]->components()[ov.overrides];
        BuildScope scope{b.objects.data(), ov.objectBase, &store};
        writeFields(*ov.program, ov.begin, ov.end, c, scope);
    }
}

}  // namespace

bool buildScene(const ScenePlan& plan, Engine& engine, std::string& error) {
    AssetStore& store = engine.assets();
    for (const auto& a : plan.assets) {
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
    for (const auto& a : plan.assets) {
        if (store.findAsset(a->path)) continue;
        std::unique_ptr<Asset> made = a->read ? a->read->make() : a->type->createAsset();
        made->setName(a->name);
        newAssets.emplace_back(a.get(), store.addAsset(a->path, std::move(made)));
    }
    std::vector<std::pair<const TemplatePlan*, BuiltUnit>> newTemplates;
    for (const auto& t : plan.templates) {
        if (store.findTemplate(t->path)) continue;
        BuiltUnit built;
        makeObjects(t->unit, built);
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
    makeObjects(plan.unit, scene);
    fillUnit(plan.unit, scene, store);
    for (auto& root : scene.roots) engine.adopt(std::move(root));
    return true;
}

}  // namespace ob::scene
