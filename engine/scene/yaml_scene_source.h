#pragma once
// Scenes, templates and shared data assets from YAML files under an assets folder (the game's is
// <repo>/assets). Paths are written relative to that folder without ".yaml": `data/events/Menu` is
// <root>/data/events/Menu.yaml. The file format is described in docs/scene-format.md.
//
//   ob::YamlSceneSource source(repo + "/assets");
//   std::string error;
//   if (!ob::loadStartupScene(engine, source, "scenes/Boot", error)) ob::log::error(error);
#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/scene_manager.h"

namespace ob {

class Asset;
class Engine;
class GameObject;
namespace scene {
struct PlanCache;
}

class YamlSceneSource : public SceneSource {
public:
    /// `assetsRoot`: the folder that asset, template and scene paths are relative to.
    explicit YamlSceneSource(std::string assetsRoot);
    ~YamlSceneSource() override;
    YamlSceneSource(const YamlSceneSource&) = delete;
    YamlSceneSource& operator=(const YamlSceneSource&) = delete;

    const std::string& assetsRoot() const;
    /// The file of a path: "scenes/Boot" is <root>/scenes/Boot.yaml; a path ending in ".yaml" is a file
    /// path already and is returned as it is.
    std::string filePath(const std::string& path) const;

    /// Reads and checks a scene file and every asset and template file it needs, directly or not.
    /// `path` is as for filePath. Touches no engine state: safe on a worker thread, and a failure
    /// changes nothing. On failure returns null with `error` = "file:line:column: what".
    std::unique_ptr<PreparedScene> prepare(const std::string& path, std::string& error) override;
    /// The same for a scene given as text; `fileName` is only used in messages (tests, the fuzzer).
    std::unique_ptr<PreparedScene> prepareText(std::string_view text, const std::string& fileName,
                                               std::string& error);
    /// Main thread: creates the assets and templates the scene needs that engine.assets() lacks, then the
    /// scene's objects, and adopts each root in file order (onCreate/onEnable run once all is wired).
    /// Only fails, with nothing made, when the store holds an asset of another type under a needed path.
    bool build(PreparedScene& scene, Engine& engine, std::string& error) override;

    /// Main thread: the asset at `path` (loaded with what it needs on first use; kept by engine.assets()
    /// for the rest of the run). Null with `error` on failure.
    Asset* loadAsset(Engine& engine, const std::string& path, std::string& error);
    /// Main thread: the template at `path` as a dormant tree owned by engine.assets(), for
    /// Engine::instantiate. Null with `error` on failure.
    GameObject* loadTemplate(Engine& engine, const std::string& path, std::string& error);

    /// Low memory: forgets the checked asset and template files kept for later loads (the next load
    /// reads them again); does nothing while a load is reading, since it points into them.
    void releaseMemory(MemoryReleased& released) override;

private:
    struct Reading;
    std::unique_ptr<PreparedScene> guarded(bool text, std::string_view arg, const std::string& name,
                                           std::string& error);
    std::unique_ptr<scene::PlanCache> cache_;
    std::atomic<int> reading_{0};  // loads running now, on any thread
};

/// Reads <assetsRoot>/scenes/build.yaml (`scenes: [{name: "...", path: scenes/Boot}, ...]`) and adds
/// each scene to engine.scenes() in that order (build index 0 first), under its file path. False with
/// "file:line:column: what" on a malformed list or a scene file that does not exist; the scenes before
/// the bad entry stay added.
bool loadBuildList(Engine& engine, const std::string& assetsRoot, std::string& error);

/// Start-up in one call: makes `source` the engine's scene source, reads the build list when
/// <root>/scenes/build.yaml exists, and loads `scenePath` now (as for YamlSceneSource::filePath; empty
/// means build index 0). `source` must outlive its use by the engine.
bool loadStartupScene(Engine& engine, YamlSceneSource& source, const std::string& scenePath,
                      std::string& error);

}  // namespace ob
