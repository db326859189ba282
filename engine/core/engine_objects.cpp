// Object lifecycle: creation, adoption of dormant trees, instantiate, activation, destruction, finds.
#include <algorithm>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace ob {

GameObject& Engine::createObject(std::string name, Transform* parent) {
    return adopt(std::make_unique<GameObject>(std::move(name)), parent);
}

// Appends parents before their children. The activation and cloning loops depend on that order,
// since each object reads a result already worked out for its parent.
void Engine::collectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform().children()) collectSubtree(child->gameObject(), out);
}

GameObject& Engine::adopt(std::unique_ptr<GameObject> dormantRoot, Transform* parent) {
    // Taken before the pointer is moved away; the object itself stays where it is, so the
    // reference holds throughout.
    GameObject& root = *dormantRoot;
    std::vector<std::unique_ptr<GameObject>> owned;
    owned.reserve(1 + root.dormantDescendants_.size());
    owned.push_back(std::move(dormantRoot));
    for (auto& d : root.dormantDescendants_) owned.push_back(std::move(d));
    root.dormantDescendants_.clear();
    for (auto& go : owned) {
        go->engine_ = this;
        // The slot lets releaseObject find the owning pointer without a search; compactLists
        // renumbers it.
        go->engineSlot_ = objects_.size();
        objects_.push_back(std::move(go));
    }
    if (parent) {
        if (!parent->gameObject().engine()) {
            log::error("cannot place \"", root.name(), "\" under the template object \"",
                       parent->gameObject().name(), "\"; it becomes a root");
        } else {
            // Linked before the flags are worked out below, so an inactive parent makes the new
            // tree inactive too. The local pose is left as it was.
            root.transform_.parent_ = parent;
            parent->children_.push_back(&root.transform_);
        }
    }
    // Hierarchy flags first, then each component hears onCreate and onEnable, object by object.
    std::vector<GameObject*> subtree;
    collectSubtree(root, subtree);
    for (GameObject* go : subtree) {
        Transform* p = go->transform_.parent();
        // An object with activeSelf_ set under an inactive parent still gets false.
        go->activeInHierarchy_ = go->activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    }
    for (GameObject* go : subtree) {
        // Indexed, with the size read each turn, because an onCreate may add components to the
        // object being walked.
        for (std::size_t i = 0; i < go->components_.size(); ++i) componentAdded(*go->components_[i]);
    }
    return root;
}

void Engine::componentAdded(Component& c) {
    // A component added by another's onCreate while its tree is being adopted is met twice.
    if (c.life().registered) return;
    c.life().registered = true;
    // Destruction uses this index to null the entry directly, so it must match the position in
    // live_ at all times.
    c.life().liveIndex = live_.size();
    live_.push_back(&c);
    liveHooks_.push_back(c.hooks());
    // Must come before refreshComponent. If onCreate were first to ask for this type's list, the
    // list would be built from live_ with c already in it, and a later added() would enter c
    // twice.
    typeLists_.added(c);
    refreshComponent(c);
}

// Brings a component's hooks in line with its enabled flag and its object's activity. Each state
// flag is set before its hook is called, so a nested refresh from inside the hook does not call it
// again. onCreate needs only an active object: a disabled component hears it without onEnable.
void Engine::refreshComponent(Component& c) {
    GameObject& go = c.gameObject();
    Component::LifeState& life = c.life();
    if (life.destroyed || go.engine_ != this) return;
    if (go.activeInHierarchy_ && !life.created) {
        life.created = true;
        callHook(c, &Component::onCreate, "onCreate");
        if (life.destroyed) return;
    }
    // Worked out after onCreate, which may have changed the enabled flag.
    const bool wanted = c.enabled() && go.activeInHierarchy_;
    if (wanted && !life.enabledCalled) {
        life.enabledCalled = true;
        // Queued before onEnable runs, so components that hook enables for the first time start
        // after this one.
        if (!life.started) pendingStart_.emplace_back().setObject(&c);
        callHook(c, &Component::onEnable, "onEnable");
    } else if (!wanted && life.enabledCalled) {
        life.enabledCalled = false;
        callHook(c, &Component::onDisable, "onDisable");
    }
}

void Engine::refreshObject(GameObject& root) {
    // The list is kept between calls, so (de)activating an object allocates nothing here; a call made
    // from inside another (an onEnable activating more) takes a list of its own.
    static std::vector<GameObject*> spare;
    std::vector<GameObject*> subtree;
    subtree.swap(spare);
    subtree.clear();
    collectSubtree(root, subtree);
    for (GameObject* go : subtree) {
        Transform* p = go->transform_.parent();
        const bool was = go->activeInHierarchy_;
        go->activeInHierarchy_ = go->activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            refreshComponent(c);
            // Routines stop when the object goes inactive, after onDisable has run;
            // refreshComponent alone does not stop them. Scheduled invokes are left in place here
            // and are cancelled on destruction.
            if (was && !go->activeInHierarchy_) routines_.stopOwnedBy(c);
        }
    }
    subtree.clear();
    spare.swap(subtree);
}

GameObject& Engine::instantiate(const GameObject& original, Transform* parent) {
    std::unique_ptr<GameObject> copy = cloneDormant(original);
    return adopt(std::move(copy), parent);
}

GameObject& Engine::instantiate(const GameObject& original, const glm::vec3& position,
                                const glm::quat& rotation, Transform* parent) {
    std::unique_ptr<GameObject> copy = cloneDormant(original);
    // The pose is in place before the copy's components hear onCreate.
    Transform& t = copy->transform_;
    // Tests the same condition as adopt: under a template parent the copy becomes a root, so its
    // world pose is also its local pose.
    if (parent && parent->gameObject().engine()) {
        t.localPosition_ = parent->inverseTransformPoint(position);
        // Takes the parent's turn out of the wanted one: a parent at 90 degrees and a target of
        // 120 about the same axis give a local 30. The local scale stays the original's, whatever
        // the parent's scale.
        t.localRotation_ = glm::normalize(glm::inverse(parent->rotation()) * rotation);
    } else {
        t.localPosition_ = position;
        t.localRotation_ = glm::normalize(rotation);
    }
    return adopt(std::move(copy), parent);
}

// Works in three passes: objects, component ids, then components. References are remapped while a
// component is being copied and may point at one whose copy does not exist yet, so every id has to
// be known first.
std::unique_ptr<GameObject> Engine::cloneDormant(const GameObject& original) {
    std::vector<GameObject*> sources;
    collectSubtree(const_cast<GameObject&>(original), sources);

    // Copies of the objects first, so that references into the original can be mapped to them.
    CloneRemap remap;
    std::vector<GameObject*> copies(sources.size(), nullptr);
    std::unordered_map<const GameObject*, GameObject*> copyOf;
    copyOf.reserve(sources.size());
    auto rootCopy = std::make_unique<GameObject>(original.name() + "(Clone)");
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const GameObject& src = *sources[i];
        GameObject* copy = rootCopy.get();
        // The parent comes earlier in sources, so at() finds its copy. Children keep their names;
        // only the root gains "(Clone)".
        if (i > 0) copy = &copyOf.at(&src.transform().parent()->gameObject())->createDormantChild(src.name());
        copyOf[&src] = copy;
        copies[i] = copy;
        copy->tag_ = src.tag_;
        copy->layer_ = src.layer_;
        copy->activeSelf_ = src.activeSelf_;
        copy->transform_.localPosition_ = src.transform_.localPosition_;
        copy->transform_.localRotation_ = src.transform_.localRotation_;
        copy->transform_.localScale_ = src.transform_.localScale_;
        remap.map[src.id().index] = copy->id();
        remap.map[src.transform_.id().index] = copy->transform_.id();
    }
    std::vector<std::vector<ObjectId>> reserved(sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        for (const auto& c : sources[i]->components_) {
            if (c->life().destroyed) continue;
            ObjectId id = ObjectTable::instance().reserve();
            reserved[i].push_back(id);
            remap.map[c->id().index] = id;
        }
    }
    {
        struct RemapScope {
            // Cleared by the destructor even if a copy constructor throws; otherwise activeRemap
            // would point at a local that is gone.
            explicit RemapScope(const CloneRemap* r) { detail::activeRemap = r; }
            ~RemapScope() { detail::activeRemap = nullptr; }
        } scope(&remap);
        for (std::size_t i = 0; i < sources.size(); ++i) {
            std::size_t k = 0;
            for (const auto& c : sources[i]->components_) {
                if (c->life().destroyed) continue;
                // Both passes skip destroyed components, which keeps k in step: for A, a destroyed
                // B, and C, two ids are reserved, and A takes index 0 and C index 1.
                ObjectId id = reserved[i][k++];
                if (!c->type().copy) {
                    log::error("cannot copy component ", c->typeName(), " of \"", sources[i]->name(), "\"");
                    // The reserved id goes back and the clone is made without this component; k
                    // has already moved on, so later ones still match.
                    ObjectTable::instance().release(id);
                    continue;
                }
                std::unique_ptr<Component> copy = c->type().copy(*c);
                ObjectTable::instance().bind(id, *copy);
                copies[i]->addComponentOwned(std::move(copy), c->type());
            }
        }
    }
    return rootCopy;
}

void Engine::destroy(GameObject& object, float delaySeconds) {
    if (!object.engine_) {
        log::error("destroy of the template object \"", object.name(), "\" ignored");
        return;
    }
    // A delayed destroy does not set destroyPending_, so an immediate one can still come first. A
    // delay of 0 or less falls through to the end of this frame.
    if (delaySeconds > 0.0f) {
        TimedDestroy t;
        t.object.setObject(&object);
        // Due in scaled time: a delay of 2 asked for at time 10 falls due at 12, which takes 4
        // real seconds at a time scale of 0.5.
        t.at = time_.time + double(delaySeconds);
        timedDestroys_.push_back(t);
        return;
    }
    if (object.destroyPending_) return;
    object.destroyPending_ = true;
    pendingDestroy_.emplace_back().setObject(&object);
}

void Engine::destroy(Component& component) {
    if (!component.gameObject().engine_ || component.life().destroyPending) return;
    component.life().destroyPending = true;
    pendingComponentDestroy_.emplace_back().setObject(&component);
}

void Engine::processDestroys() {
    for (auto& t : timedDestroys_) {
        auto* go = static_cast<GameObject*>(t.object.object());
        if (go && time_.time + 1e-9 >= t.at) {
            // Goes through the pending list, which the loop below empties in this same call.
            destroy(*go);
            t.object.reset();
        }
    }
    // Also drops entries whose object was destroyed before its time came.
    std::erase_if(timedDestroys_, [](const TimedDestroy& t) { return !t.object.object(); });
    // onDestroy may destroy more; keep going until nothing is pending.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        // Taken out first, so requests made by onDestroy land in the emptied members and wait for
        // the next turn. The null checks cover entries freed earlier in the batch, such as a child
        // queued along with its parent.
        std::vector<RefBase> objects, comps;
        objects.swap(pendingDestroy_);
        comps.swap(pendingComponentDestroy_);
        for (RefBase& r : comps)
            if (auto* c = static_cast<Component*>(r.object())) destroyComponentNow(*c);
        for (RefBase& r : objects)
            if (auto* go = static_cast<GameObject*>(r.object())) destroyNow(*go);
    }
}

void Engine::destroyComponentNow(Component& c) {
    Component::LifeState& life = c.life();
    if (life.destroyed) return;
    if (life.enabledCalled) {
        life.enabledCalled = false;
        callHook(c, &Component::onDisable, "onDisable");
    }
    routines_.stopOwnedBy(c);
    routines_.cancelInvokes(c);
    // A component whose object was never active had no onCreate, so it gets no onDestroy either.
    if (life.created) callHook(c, &Component::onDestroy, "onDestroy");
    life.destroyed = true;
    if (life.liveIndex < live_.size() && live_[life.liveIndex] == &c) {
        // Nulled rather than erased, so other components' liveIndex values and any pass under way
        // stay correct.
        live_[life.liveIndex] = nullptr;
        liveHooks_[life.liveIndex] = 0;
    }
    listsDirty_ = true;
    auto& list = c.gameObject().components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    // Frees the component, so c and life must not be used after this.
    if (it != list.end()) list.erase(it);
}

void Engine::destroyNow(GameObject& root) {
    if (root.engine_ != this) return;
    std::vector<GameObject*> subtree;
    collectSubtree(root, subtree);
    // The whole subtree hears onDisable before any onDestroy, so every object in it still exists
    // while the hooks run.
    for (GameObject* go : subtree) {
        go->destroyPending_ = true;
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            if (c.life().enabledCalled) {
                c.life().enabledCalled = false;
                callHook(c, &Component::onDisable, "onDisable");
            }
        }
    }
    for (GameObject* go : subtree) {
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            routines_.stopOwnedBy(c);
            routines_.cancelInvokes(c);
            if (c.life().created && !c.life().destroyed) callHook(c, &Component::onDestroy, "onDestroy");
            c.life().destroyed = true;
            if (c.life().liveIndex < live_.size() && live_[c.life().liveIndex] == &c) {
                live_[c.life().liveIndex] = nullptr;
                liveHooks_[c.life().liveIndex] = 0;
            }
        }
        // Systems are told while the object and its components are still allocated.
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->objectDestroyed(*go);
    }
    // Only the root needs unlinking from a surviving parent; its descendants go with it.
    if (Transform* p = root.transform_.parent_) {
        std::erase(p->children_, &root.transform_);
        root.transform_.parent_ = nullptr;
    }
    for (GameObject* go : subtree) releaseObject(*go);
    listsDirty_ = true;
}

void Engine::releaseObject(GameObject& go) {
    std::size_t slot = go.engineSlot_;
    if (slot < objects_.size() && objects_[slot].get() == &go) objects_[slot].reset();
}

// Closes the gaps left by destruction while keeping the order. With live_ as A, null, C, the entry
// C moves to position 1, its liveIndex becomes 1 and the size drops to 2. Positions change, so no
// walk over live_ or objects_ may be under way.
void Engine::compactLists() {
    if (!listsDirty_) return;
    listsDirty_ = false;
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& p) { return !p; });
    for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->engineSlot_ = i;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < live_.size(); ++i) {
        if (!live_[i]) continue;
        live_[kept] = live_[i];
        liveHooks_[kept] = liveHooks_[i];
        live_[kept]->life().liveIndex = kept;
        ++kept;
    }
    live_.resize(kept);
    liveHooks_.resize(kept);
    typeLists_.compact();
}

void Engine::unloadSceneObjects() {
    // The flag is read on roots alone: a kept root keeps its whole tree, and a flagged child goes
    // with an unflagged root.
    for (GameObject* root : rootObjects())
        if (!root->keepAcrossLoads_) destroyNow(*root);
    compactLists();
}

// Scans in the order objects went live. One already passed to destroy() is still found until it is
// freed at the end of the frame.
GameObject* Engine::find(std::string_view name) const {
    for (const auto& go : objects_)
        if (go && go->activeInHierarchy_ && go->name() == name) return go.get();
    return nullptr;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    for (const auto& go : objects_)
        if (go && go->activeInHierarchy_ && go->tag_ == tag) return go.get();
    return nullptr;
}

std::vector<GameObject*> Engine::findObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_)
        if (go && go->activeInHierarchy_ && go->tag_ == tag) out.push_back(go.get());
    return out;
}

// Returns a separate list, so a caller can destroy roots while walking it without disturbing the
// loop.
std::vector<GameObject*> Engine::rootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_)
        if (go && !go->transform_.parent_) out.push_back(go.get());
    return out;
}

std::size_t Engine::liveObjectCount() const {
    // Counts non-null entries because objects_ keeps empty slots until the next compaction.
    return std::size_t(
        std::count_if(objects_.begin(), objects_.end(), [](const auto& p) { return p != nullptr; }));
}

}  // namespace ob
