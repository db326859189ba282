#pragma once
// Start-up of the program: every type registered, the scene source and the build list in place,
// the first scene loaded.
#include <memory>
#include <string>

#include "app/options.h"

namespace ob {
class Engine;
class YamlSceneSource;
}  // namespace ob

namespace ob::app {

/// Registers the engine's and the game's types with the registry (once per process).
void registerAllTypes();

/// The assets folder: --assets, else the one next to the sources, else ./assets.
std::string findAssetsDir(const Options& o);

class Startup {
public:
    Startup(Engine& engine, const Options& options);
    ~Startup();
    /// Loads --scene, or the boot scene. False with file:line:column: what.
    bool loadFirstScene(std::string& error);

private:
    Engine& engine_;
    const Options& options_;
    std::string assetsDir_;
    std::unique_ptr<YamlSceneSource> source_;
};

}  // namespace ob::app
