// The core's types register here: engine/core sits below the registry and cannot include it.
#include "engine/reflect/registry.h"

namespace ob {

void Component::registerType() {
    registerBase<Component>("Component").field("enabled", &Component::enabled_);
}

void GameObject::registerType() {
    auto& t = Registry::instance().add(typeid(GameObject), "GameObject", TypeRole::Object);
    detail::describeSelf<GameObject>(t);
    TypeBuilder<GameObject>(t).operation("SetActive", &GameObject::setActive);
}

void registerEngineTypes() {
    if (!Registry::instance().firstTime("engine")) return;
    Component::registerType();
    GameObject::registerType();
}

}  // namespace ob
