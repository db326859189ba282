/*
 * Turns YAML scenes, assets and templates into engine objects in two steps: a scene::Loader reads
 * and checks files into a plan, then scene::buildScene makes the objects from it. prepare and
 * prepareText stop after the first step and build does the second, while loadAsset and
 * loadTemplate run both at once. Loads share one PlanCache, and reading_ counts those running so
 * that releaseMemory leaves the cache alone meanwhile.
 */
#include "engine/scene/yaml_scene_source.h"

#include <exception>

#include "engine/core/engine.h"
#include "engine/scene/plan_loader.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/yaml_error.h"

namespace ob {

// Trailing slashes go because filePath adds its own: "assets//" is kept as "assets", and a lone
// "/" stays.
YamlSceneSource::YamlSceneSource(std::string assetsRoot) : cache_(std::make_unique<scene::PlanCache>()) {
    while (assetsRoot.size() > 1 && assetsRoot.back() == '/') assetsRoot.pop_back();
    cache_->root = std::move(assetsRoot);
    // GameObject operations are part of every scene's vocabulary (idempotent).
    registerEngineTypes();
}

// Defined here because the header only declares PlanCache, and unique_ptr needs the whole type to
// delete it.
YamlSceneSource::~YamlSceneSource() = default;

const std::string& YamlSceneSource::assetsRoot() const { return cache_->root; }

std::string YamlSceneSource::filePath(const std::string& path) const {
    // The size test keeps size() - 5 from wrapping round on shorter paths.
    if (path.size() >= 5 && path.compare(path.size() - 5, 5, ".yaml") == 0) return path;
    return cache_->root + "/" + path + ".yaml";
}

// Counts a running load for releaseMemory, from before its first look into the cache.
struct YamlSceneSource::Reading {
    explicit Reading(std::atomic<int>& count) : count_(count) { ++count_; }
    ~Reading() { --count_; }
    Reading(const Reading&) = delete;
    std::atomic<int>& count_;
};

void YamlSceneSource::releaseMemory(MemoryReleased& released) {
    std::lock_guard lock(cache_->mutex);
    if (reading_.load() > 0) return;
    released.files += cache_->assets.size() + cache_->templates.size();
    cache_->assets.clear();
    cache_->templates.clear();
    cache_->sceneNeeds.clear();  // they hold the plans too
}

std::unique_ptr<PreparedScene> YamlSceneSource::guarded(bool text, std::string_view arg,
                                                        const std::string& name, std::string& error) {
    error.clear();
    // Nothing may escape into the scene manager's worker; a registered constructor could still throw.
    try {
        // Declared before the loader, so the count drops only after the loader is gone.
        const Reading reading(reading_);
        scene::Loader loader(*cache_);
        if (text) return loader.loadSceneText(arg, name, error);
        return loader.loadSceneFile(name, error);
    } catch (const std::exception& e) {
        error = yaml::errorAt(name, {}, std::string("loading failed: ") + e.what());
    }
    return nullptr;
}

std::unique_ptr<PreparedScene> YamlSceneSource::prepare(const std::string& path, std::string& error) {
    return guarded(false, {}, filePath(path), error);
}

std::unique_ptr<PreparedScene> YamlSceneSource::prepareText(std::string_view text,
                                                            const std::string& fileName, std::string& error) {
    return guarded(true, text, fileName, error);
}

bool YamlSceneSource::build(PreparedScene& prepared, Engine& engine, std::string& error) {
    // A plan made by another kind of source is refused before the engine is touched.
    auto* plan = dynamic_cast<scene::ScenePlan*>(&prepared);
    if (!plan) {
        error = "build: the scene was not prepared by a YamlSceneSource";
        return false;
    }
    return scene::buildScene(*plan, engine, error);
}

// The store is asked first, so a second call returns the same object without reading files.
// Otherwise the plan is built into the store and the result looked up there under the same path.
Asset* YamlSceneSource::loadAsset(Engine& engine, const std::string& path, std::string& error) {
    if (Asset* have = engine.assets().findAsset(path)) return have;
    const Reading reading(reading_);
    scene::Loader loader(*cache_);
    std::unique_ptr<scene::ScenePlan> plan = loader.loadDependency(false, path, error);
    if (!plan || !scene::buildScene(*plan, engine, error)) return nullptr;
    return engine.assets().findAsset(path);
}

GameObject* YamlSceneSource::loadTemplate(Engine& engine, const std::string& path, std::string& error) {
    if (GameObject* have = engine.assets().findTemplate(path)) return have;
    const Reading reading(reading_);
    scene::Loader loader(*cache_);
    // True asks for a template, where loadAsset passes false for an asset.
    std::unique_ptr<scene::ScenePlan> plan = loader.loadDependency(true, path, error);
    if (!plan || !scene::buildScene(*plan, engine, error)) return nullptr;
    return engine.assets().findTemplate(path);
}

}  // namespace ob
