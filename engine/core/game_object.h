#pragma once
#include <cstdint>
// A scene object: name, tag, layer, active flag, a Transform and components.
// Objects are made and destroyed through the Engine (createObject, instantiate, destroy).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace ob {

class Engine;

class GameObject : public Object {
public:
    /// Use Engine::createObject; a GameObject made directly is dormant (a template) until awakened.
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    /// The operations data may call on an object; defined with the registry in engine/reflect.
    static void registerType();

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    /// 0..31; the names and the interaction matrix are data.
    int layer() const { return layer_; }
    void setLayer(int layer) {
        const int l = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
        if (l != layer_) ++layerChanges_;
        layer_ = l;
    }
    /// Counts every change of any object's layer: lets caches sorted by layer notice one.
    static std::uint64_t layerChanges() { return layerChanges_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Deactivating calls onDisable at once on every enabled component below and stops their routines;
    /// reactivating calls onEnable (and onCreate for components that never ran it).
    void setActive(bool active);

    /// Marks a root object to survive scene loads (its children go with it).
    void setKeepAcrossLoads(bool keep) { keepAcrossLoads_ = keep; }
    bool keepAcrossLoads() const { return keepAcrossLoads_; }

    /// True once the object takes part in the frame (not a template). A destroyed object stays live
    /// until the end of the frame in which destroy was called.
    bool isLive() const { return engine_ != nullptr; }
    bool destroyPending() const { return destroyPending_; }
    Engine* engine() const { return engine_; }

    /// Adds a component. On a live object its onCreate/onEnable run before this returns.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& c = *owned;
        addComponentOwned(std::move(owned), componentTypeOf<T>());
        return c;
    }
    /// Adds an already made component of the given type (the loader and instantiate use this).
    Component& addComponentOwned(std::unique_ptr<Component> c, const ComponentType& type);

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->life().destroyed) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->life().destroyed) out.push_back(t);
        return out;
    }
    /// This object first, then its children depth-first; inactive objects only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_ && engine_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_ && engine_) return;
        for (T* t : getComponents<T>()) out.push_back(t);
        for (Transform* child : transform_.children())
            child->gameObject().getComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        getComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    /// This object first, then its parents up to the root.
    template <class T>
    T* getComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().getComponent<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// A dormant tree's child: owned by the tree's root until the tree is adopted by the engine.
    /// Only for dormant objects (templates, scenes being built).
    GameObject& createDormantChild(std::string name);

private:
    friend class Engine;
    friend class Transform;
    void onParentChanged();

    Transform transform_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    static inline std::uint64_t layerChanges_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool keepAcrossLoads_ = false;
    bool destroyPending_ = false;
    Engine* engine_ = nullptr;  // null while dormant (a template or not yet awakened)
    std::size_t engineSlot_ = 0;
    std::vector<std::unique_ptr<GameObject>> dormantDescendants_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace ob
