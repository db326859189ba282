// The build list (assets/scenes/build.yaml) and the one-call start-up.
#include "engine/core/engine.h"
#include "engine/core/file_reader.h"
#include "engine/scene/asset_path.h"
#include "engine/scene/yaml_document.h"
#include "engine/scene/yaml_scene_source.h"

namespace ob {
namespace {

// Shared by the loader, the check for the file's existence and the error message, so that all
// three name the same file.
std::string buildListFile(const std::string& assetsRoot) { return assetsRoot + "/scenes/build.yaml"; }

}  // namespace

// Adds the scenes in file order, which matters because the first one is the default start scene.
// Each entry is added as soon as it has been checked, so after a failure the entries before the
// bad one are already in the engine's list.
bool loadBuildList(Engine& engine, const std::string& assetsRoot, std::string& error) {
    const std::string file = buildListFile(assetsRoot);
    yaml::Document doc;
    if (!yaml::parseYamlFile(file, doc, error)) return false;
    yaml::ErrorSink errors(file, error);
    auto fail = [&](yaml::Mark m, const std::string& what) { return errors.fail(m, what); };
    const yaml::Node& root = doc.root();
    // find is called only on a mapping; a root of another shape ends in the same missing key
    // error.
    const yaml::Node* scenes = root.isMapping() ? root.find("scenes") : nullptr;
    if (!scenes) return fail(root.mark(), "missing required key \"scenes\" (the build list)");
    if (!scenes->isSequence())
        return fail(scenes->mark(),
                    "scenes: expected a sequence of {name, path}, found " + scenes->describe());
    for (const yaml::Node& entry : scenes->items()) {
        if (!entry.isMapping())
            return fail(entry.mark(), "expected {name: ..., path: ...}, found " + entry.describe());
        const yaml::Node* name = nullptr;
        const yaml::Node* path = nullptr;
        // Walks all the keys instead of looking up the two it needs, so that a misspelt key is
        // reported where it stands. The order of name and path does not matter.
        for (const yaml::MapEntry& e : entry.entries()) {
            if (e.key == "name")
                name = &e.value;
            else if (e.key == "path")
                path = &e.value;
            else
                return fail(e.keyMark, "unknown key \"" + std::string(e.key) +
                                           "\" in a build list entry (expected name, path)");
        }
        if (!name) return fail(entry.mark(), "missing required key \"name\" in a build list entry");
        if (!path) return fail(entry.mark(), "missing required key \"path\" in a build list entry");
        if (!name->isScalar()) return fail(name->mark(), "name: expected a text, found " + name->describe());
        if (!path->isScalar())
            return fail(path->mark(), "path: expected a scene path, found " + path->describe());
        // joined to the root as written, so a path out of the folder would load any file it names
        std::string why;
        if (!scene::checkAssetPath(path->text(), why))
            return fail(path->mark(), "scene path \"" + std::string(path->text()) + "\" " + why);
        const std::string full = assetsRoot + "/" + std::string(path->text()) + ".yaml";
        // Checked now, so a missing scene shows up at start-up with its place in the build list
        // and not when the game first switches to it.
        if (!fileReader().isFile(full))
            return fail(path->mark(),
                        "scene file not found: " + std::string(path->text()) + " (looked for " + full + ")");
        engine.scenes().addScene(std::string(name->text()), full);
    }
    return true;
}

// Loads `scenePath`, or the first scene of the build list when it is empty. The source must
// outlive its use by the engine, which is handed its address.
bool loadStartupScene(Engine& engine, YamlSceneSource& source, const std::string& scenePath,
                      std::string& error) {
    engine.scenes().setSource(&source);
    // A project without a build list file may still start with an explicit scene path; a file that
    // exists but is faulty stops the start even then.
    if (fileReader().isFile(buildListFile(source.assetsRoot())) &&
        !loadBuildList(engine, source.assetsRoot(), error))
        return false;
    std::string path = scenePath;
    if (path.empty()) {
        if (engine.scenes().buildList().empty()) {
            error = yaml::errorAt(buildListFile(source.assetsRoot()), {},
                                  "no scene to start: the build list is empty");
            return false;
        }
        path = engine.scenes().buildList().front().path;
    }
    return engine.scenes().loadSceneNow(source.filePath(path), error);
}

}  // namespace ob
