/*
 * Builds scene objects, attaches their components and keeps the active flags in step with the
 * hierarchy. Changes take one of two paths: with an engine set, the engine is told; without one,
 * the object updates its own subtree.
 */
#include "engine/core/game_object.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace ob {

GameObject::GameObject(std::string name) : transform_(*this) {
    setName(std::move(name));
    ObjectTable::instance().add(*this);
    ObjectTable::instance().add(transform_);
}

GameObject::~GameObject() {
    // Components go before the transform they point at.
    components_.clear();
    dormantDescendants_.clear();
}

void GameObject::setActive(bool active) {
    if (active == activeSelf_) return;
    activeSelf_ = active;
    if (engine_) {
        engine_->refreshObject(*this);
    } else {
        // Dormant tree: keep the flags consistent for when it is adopted.
        onParentChanged();
    }
}

Component& GameObject::addComponentOwned(std::unique_ptr<Component> c, const ComponentType& type) {
    Component& ref = *c;
    c->attach(*this, type);
    if (!c->id()) ObjectTable::instance().add(*c);
    // Stored before the engine hears of it, so a callback run from componentAdded already finds
    // the component in the list.
    components_.push_back(std::move(c));
    if (engine_) engine_->componentAdded(ref);
    return ref;
}

GameObject& GameObject::createDormantChild(std::string name) {
    // Ownership is flat: a grandchild also lands in the root's list, not its parent's.
    GameObject& root = transform_.root().gameObject();
    auto child = std::make_unique<GameObject>(std::move(name));
    GameObject& ref = *child;
    child->transform_.setParent(&transform_, false);
    root.dormantDescendants_.push_back(std::move(child));
    return ref;
}

void GameObject::onParentChanged() {
    if (engine_) {
        engine_->refreshObject(*this);
        return;
    }
    // Dormant: recompute the cached hierarchy flag of this subtree.
    Transform* p = transform_.parent();
    // Parents settle before their children read this flag: an active child under an inactive
    // parent gets false.
    activeInHierarchy_ = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    for (Transform* c : transform_.children()) c->gameObject().onParentChanged();
}

}  // namespace ob
