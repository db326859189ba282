/*
 * Prepares the type registry and brings up the first scene. runProgram calls registerAllTypes
 * before it makes a Startup, which then finds the assets folder, owns the scene source reading
 * from it and loads the scene on request.
 */
#include "app/startup.h"

#include <filesystem>

#include "engine/anim/register_anim_types.h"
#include "engine/audio/register_audio_types.h"
#include "engine/core/engine.h"
#include "engine/input/register_input_types.h"
#include "engine/nav/register_nav_types.h"
#include "engine/physics/register_physics_types.h"
#include "engine/reflect/registry.h"
#include "engine/render/register_render_types.h"
#include "engine/scene/yaml_scene_source.h"
#include "engine/ui/register_ui_types.h"
#include "game/register_game_types.h"

namespace ob::app {

// The flag makes later calls return at once. It is a plain bool, set before the work starts, so
// calls belong on one thread.
void registerAllTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerEngineTypes();
    registerPhysicsTypes();
    registerNavTypes();
    registerAnimTypes();
    registerAudioTypes();
    registerRenderTypes();
    registerUiTypes();
    registerInputTypes();
    registerGameTypes();
}

// A given --assets wins without a test, as parseOptions has already checked it. The compiled-in
// folder counts only if it exists on this machine; the last resort is relative to the working
// directory.
std::string findAssetsDir(const Options& o) {
    namespace fs = std::filesystem;
    if (!o.assetsDir.empty()) return o.assetsDir;
#ifdef OB_ASSETS_DIR
    if (fs::is_directory(OB_ASSETS_DIR)) return OB_ASSETS_DIR;
#endif
    return "assets";
}

// options_ is a reference, so the caller's Options must outlive this object. source_ is built from
// assetsDir_, which therefore has to stay declared before it.
Startup::Startup(Engine& engine, const Options& options)
    : engine_(engine),
      options_(options),
      assetsDir_(findAssetsDir(options)),
      source_(std::make_unique<YamlSceneSource>(assetsDir_)) {}

// Members are freed after this body, so the engine lets go of the source while it still exists.
// The engine must outlive this object.
Startup::~Startup() { engine_.scenes().setSource(nullptr); }

bool Startup::loadFirstScene(std::string& error) {
    // No --scene: build index 0 of the build list, the boot scene.
    return loadStartupScene(engine_, *source_, options_.scene, error);
}

}  // namespace ob::app
